#include "app/check_mode.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace anscbbs {
namespace {

// Files held in memory, handed over in blocks of three bytes so that the
// check meets lines cut by block ends; a name in refused fails with its reason.
class MemoryFileReader final : public FileReader {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> refused;
  std::vector<std::string> asked;

  void read(std::string_view path,
            const std::function<void(std::string_view block)>& on_block) override {
    asked.emplace_back(path);
    if (auto reason = refused.find(std::string(path)); reason != refused.end()) {
      throw FileReadError(FileReadError::Cause::unreadable, reason->second);
    }
    const auto file = files.find(std::string(path));
    if (file == files.end()) {
      throw FileReadError(FileReadError::Cause::missing, "No such file or directory");
    }
    const std::string_view bytes = file->second;
    for (std::size_t at = 0; at < bytes.size(); at += 3) on_block(bytes.substr(at, 3));
  }
};

struct CheckRun {
  CheckOutcome outcome;
  std::string out;
  std::string errors;
};

CheckRun check(MemoryFileReader& reader, std::vector<std::string> named = {}) {
  std::ostringstream out, errors;
  const CheckOutcome outcome = run_check_mode(named, reader, out, errors);
  return {outcome, out.str(), errors.str()};
}

const std::string kind_b =
    ": kind letter 'b' in column 1 is not upper-case: the line gives no bulletin line\n";

std::string missing_month_file(const std::string& name) {
  return name + ": missing: a bulletin run in its month stops on it with \"Data file: " + name +
         " missing.\" and writes no trailer\n";
}

// Every file a folder's check reads, each holding one good line.
std::map<std::string, std::string> whole_folder() {
  const char* const names[] = {"Jan.dat", "Feb.dat", "Mar.dat", "Apr.dat", "May.dat", "Jun.dat",
                               "Jul.dat", "Aug.dat", "Sep.dat", "Oct.dat", "Nov.dat", "Dec.dat"};
  const char* const first_days[] = {"0101", "0201", "0301", "0401", "0501", "0601",
                                    "0701", "0801", "0901", "1001", "1101", "1201"};
  std::map<std::string, std::string> files;
  for (int month = 0; month < 12; ++month) {
    files[names[month]] = std::string("B") + first_days[month] + "     a\r\n";
  }
  files["local.dat"] = "S0101     New Year\r\n";
  return files;
}

TEST(CheckMode, ChecksTheFolderFilesThatAreThere) {
  MemoryFileReader reader;
  reader.files = {{"Mar.dat", "B0305     Ann\r\nB0405     Bob\r\n"},
                  {"local.dat", "S0101     New Year\r\nb0102     x\r\nS0103     \tTab\r\n"},
                  {"Dec.dat", "S1225     Christmas\r\n"},
                  {"notes.txt", "not an occasion file\r\n"}};
  const CheckRun run = check(reader);
  EXPECT_EQ(run.outcome, CheckOutcome::problems_reported);
  std::string missing_months;
  for (const char* name :
       {"Apr.dat", "May.dat", "Jun.dat", "Jul.dat", "Aug.dat", "Sep.dat", "Oct.dat", "Nov.dat"}) {
    missing_months += missing_month_file(name);
  }
  EXPECT_EQ(run.out,
            missing_month_file("Jan.dat") + missing_month_file("Feb.dat") +
                "Mar.dat:2: month and day '0405' in columns 2-5 are not in month 03: the month "
                "file is read only in its month, so the line is never shown\n" +
                missing_months + "local.dat:2" + kind_b +
                "local.dat:3: warning: tab in the text at column 11: the bulletin carries it as "
                "it stands\n"
                "3 files checked: 12 errors, 1 warning\n");
  EXPECT_EQ(run.errors, "");
  const std::vector<std::string> every_file = {
      "Jan.dat", "Feb.dat", "Mar.dat", "Apr.dat", "May.dat", "Jun.dat",  "Jul.dat",
      "Aug.dat", "Sep.dat", "Oct.dat", "Nov.dat", "Dec.dat", "local.dat"};
  EXPECT_EQ(reader.asked, every_file);
}

TEST(CheckMode, OutcomeAndSummaryOfEachKindOfResult) {
  struct Case {
    const char* label;
    std::map<std::string, std::string> files;
    std::vector<std::string> named;
    CheckOutcome outcome;
    std::string summary;
  };
  const Case cases[] = {
      {"clean folder",
       whole_folder(),
       {},
       CheckOutcome::nothing_to_report,
       "13 files checked: no problems\n"},
      {"empty folder: every file stops runs",
       {},
       {},
       CheckOutcome::problems_reported,
       "0 files checked: 13 errors, 0 warnings\n"},
      {"one warning",
       {{"x.dat", "B0101     \x07\r\n"}},
       {"x.dat"},
       CheckOutcome::problems_reported,
       "1 file checked: 0 errors, 1 warning\n"},
      {"only the named file",
       {{"Jan.dat", "b\r\n"}, {"local.dat", "B0101     a\r\n"}},
       {"local.dat"},
       CheckOutcome::nothing_to_report,
       "1 file checked: no problems\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileReader reader;
    reader.files = c.files;
    const CheckRun run = check(reader, c.named);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_TRUE(run.out.ends_with(c.summary)) << run.out;
    EXPECT_EQ(run.errors, "");
  }
}

TEST(CheckMode, NamedFileThatCannotBeReadIsReportedAndTheRestChecked) {
  MemoryFileReader reader;
  reader.files = {{"/srv/bbs/Mar.dat", "b0305     a\r\n"}, {"ok.dat", "B0101     a\r\n"}};
  reader.refused = {{"secret.dat", "Permission denied"}};
  const CheckRun run = check(reader, {"gone.dat", "/srv/bbs/Mar.dat", "secret.dat", "ok.dat"});
  EXPECT_EQ(run.outcome, CheckOutcome::unreadable_file);
  EXPECT_EQ(run.errors,
            "anscbbs: gone.dat: No such file or directory\n"
            "anscbbs: secret.dat: Permission denied\n");
  EXPECT_EQ(run.out, "/srv/bbs/Mar.dat:1" + kind_b +
                         "2 files checked, 2 files unreadable: 1 error, 0 warnings\n");
}

TEST(CheckMode, FolderFileThatIsThereButRefusedIsReported) {
  MemoryFileReader reader;
  reader.files = whole_folder();
  reader.files.erase("Jun.dat");
  reader.refused = {{"Jun.dat", "Is a directory"}};
  const CheckRun run = check(reader);
  EXPECT_EQ(run.outcome, CheckOutcome::unreadable_file);
  EXPECT_EQ(run.errors, "anscbbs: Jun.dat: Is a directory\n");
  // Not "no problems": the file not read may hold any.
  EXPECT_EQ(run.out, "12 files checked, 1 file unreadable: no problems in the files read\n");
}

TEST(CheckMode, NoFileReadIsNoClaimOfNoProblems) {
  MemoryFileReader reader;
  const CheckRun run = check(reader, {"-x"});
  EXPECT_EQ(run.outcome, CheckOutcome::unreadable_file);
  EXPECT_EQ(run.out, "0 files checked, 1 file unreadable\n");
}

TEST(CheckMode, FolderFileMissingIsTheRunsStop) {
  MemoryFileReader reader;
  reader.files = whole_folder();
  reader.files.erase("Dec.dat");
  reader.files.erase("local.dat");
  const CheckRun run = check(reader);
  EXPECT_EQ(run.outcome, CheckOutcome::problems_reported);
  EXPECT_EQ(run.out, missing_month_file("Dec.dat") +
                         "local.dat: missing: every bulletin run stops on it with \"Data file: "
                         "local.dat missing.\" and writes no trailer\n"
                         "11 files checked: 2 errors, 0 warnings\n");
  EXPECT_EQ(run.errors, "");
}

}  // namespace
}  // namespace anscbbs
