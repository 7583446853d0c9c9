#include "bulletin/bulletin_run.h"

#include <gtest/gtest.h>

#include "support/fake_terminal.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

// Where each step of the run fails, as the program numbers them: any
// distinct locations serve here.
constexpr RunLocations run_at{
    .bulletin_take = {1, 1},
    .bulletin_release = {1, 2},
    .header_create = {1, 3},
    .header_write = {1, 4},
    .header_close = {1, 5},
    .occasion_open = {1, 6},
    .occasion_read = {1, 7},
    .occasion_close = {1, 8},
    .occasion_line = {1, 9},
    .entries_open = {1, 10},
    .entries_write = {1, 11},
    .entries_close = {1, 12},
    .trailer_open = {1, 13},
    .trailer_write = {1, 14},
    .trailer_close = {1, 15},
    .report_close_files = {1, 16},
};

using testing::FakeConsole;
using testing::FakeKeyboard;
using testing::MemoryFileSystem;
using Call = MemoryFileSystem::Call;

// Tuesday, 5 March 1996.
constexpr Date tuesday{1996, 3, 5};

const std::string header =
    "@X0E             ANNIVERSCOPE ver. 1.41b   Linux edition\r\n"
    "@X09                             Tolvane Software\r\n"
    " \r\n"
    "@X04 " +
    std::string(78, '_') +
    "\r\n"
    "@X0A                           Tuesday Mar 05, 1996\r\n"
    "@X04 " +
    std::string(78, '=') +
    "\r\n"
    "@X0B \r\n";

const std::string month_entries =
    "@X0B Born @X0C1985:@X0B Ann\r\n"
    "             and friends\r\n";
const std::string local_section =
    " \r\n"
    "@X0EOf local interest....@X0B\r\n"
    "@X0B           Club night\r\n";
const std::string trailer_lines = " \r\n \r\nRUNBBS\r\n";

std::map<std::string, std::string> occasion_files() {
  return {{"Mar.dat",
           "B03041970 Yesterday\r\n"
           "B03051985 Ann\r\n"
           "B0305    Cand friends\r\n"
           "b03051985 lower case gives no entry\r\n"
           "S0305    2Only on Mondays\r\n"},
          {"local.dat", "S0305     Club night\r\n"}};
}

class BulletinRun : public ::testing::Test {
 protected:
  BulletinRun() { fs.files = occasion_files(); }

  // A run reads no key: its report only waits for one.
  RunOutcome run(const std::string& bbs_command_line = "RUNBBS") {
    keyboard.keys_forbidden = true;
    OpenFiles files(fs);
    const BulletinCommand command{"today.txt", bbs_command_line};
    const RunOutcome outcome =
        run_bulletin(command, work_out_run_day(tuesday), run_at, files, console, keyboard);
    files.close_all(Location{0, 0});
    return outcome;
  }

  MemoryFileSystem fs;
  FakeConsole console;
  FakeKeyboard keyboard;
};

TEST_F(BulletinRun, WritesHeaderBothSectionsAndTrailer) {
  EXPECT_EQ(run().ending, RunOutcome::Ending::completed);
  EXPECT_EQ(fs.files["today.txt"], header + month_entries + local_section + trailer_lines);
  EXPECT_EQ(console.output, "");
  EXPECT_EQ(keyboard.waits, 0);
}

TEST_F(BulletinRun, NothingSelectedGivesHeaderAndTrailerOnly) {
  fs.files["Mar.dat"] = "B0306     Tomorrow\r\n";
  fs.files["local.dat"] = "";
  fs.files["today.txt"] = std::string(5000, 'o');  // an earlier, longer bulletin
  EXPECT_EQ(run("").ending, RunOutcome::Ending::completed);
  EXPECT_EQ(fs.files["today.txt"], header + " \r\n \r\n\r\n");
}

TEST_F(BulletinRun, LocalHeadingStandsEvenWhenNoLineYieldsAnEntry) {
  fs.files["local.dat"] = "x0305     not a kind letter\r\n";
  run();
  EXPECT_EQ(fs.files["today.txt"],
            header + month_entries + " \r\n@X0EOf local interest....@X0B\r\n" + trailer_lines);
}

TEST_F(BulletinRun, ShortLineOnASaturdayIsWrittenWholeAndTheRunGoesOn) {
  fs.files["Mar.dat"] = "B0302\r\n";
  OpenFiles files(fs);
  run_bulletin({"o", "CMD"}, work_out_run_day(Date{1996, 3, 2}), run_at, files, console, keyboard);
  EXPECT_TRUE(fs.files["o"].ends_with("@X0B \r\n@X0B Born @X0C:@X0B \r\n \r\n \r\nCMD\r\n"));
}

TEST_F(BulletinRun, ManySelectedLinesAllReachTheBulletin) {
  std::string month;
  for (int i = 0; i < 1000; ++i) month += "S0305     line " + std::to_string(i) + "\r\n";
  fs.files["Mar.dat"] = month;
  fs.read_block_limit = 100;  // lines cut across many reads
  run();
  const std::string& bulletin = fs.files["today.txt"];
  EXPECT_NE(bulletin.find("@X0B           line 0\r\n@X0B           line 1\r\n"), std::string::npos);
  EXPECT_NE(bulletin.find("@X0B           line 999\r\n \r\n@X0EOf local"), std::string::npos);
}

struct FailureCase {
  const char* label;
  MemoryFileSystem::FailurePlan plan;
  const char* absent;  // an occasion file that is not there, or nullptr
  std::string name_shown;
  std::string bulletin_left;
};

// A failing close comes after the file's last bytes were written: they stay.
TEST_F(BulletinRun, FailuresFromTheFirstPassOnEndInTheDataFileReport) {
  const std::string month_and_local = header + month_entries + local_section;
  const FailureCase cases[] = {
      {"month file absent", {}, "Mar.dat", "Mar.dat", header},
      {"month file read error", MemoryFileSystem::on(Call::read, "Mar.dat"), nullptr, "Mar.dat",
       header},
      {"month file close", MemoryFileSystem::on(Call::close, "Mar.dat"), nullptr, "Mar.dat",
       header},
      {"pass 1 append open", MemoryFileSystem::on(Call::open_for_appending), nullptr, "local.dat",
       header},
      {"pass 1 write", MemoryFileSystem::on(Call::write, "today.txt", 1, "Disk full"), nullptr,
       "local.dat", header},
      {"pass 1 close", MemoryFileSystem::on(Call::close, "today.txt", 1), nullptr, "local.dat",
       header + month_entries},
      {"local file absent", {}, "local.dat", "local.dat", header + month_entries},
      {"local file read", MemoryFileSystem::on(Call::read, "local.dat"), nullptr, "local.dat",
       header + month_entries},
      {"pass 2 append open", MemoryFileSystem::on(Call::open_for_appending, "", 1), nullptr,
       "local.dat", header + month_entries},
      {"pass 2 write", MemoryFileSystem::on(Call::write, "today.txt", 2), nullptr, "local.dat",
       header + month_entries},
      {"pass 2 close", MemoryFileSystem::on(Call::close, "today.txt", 2), nullptr, "local.dat",
       month_and_local},
      {"trailer open", MemoryFileSystem::on(Call::open_for_appending, "", 2), nullptr, "local.dat",
       month_and_local},
      {"trailer write", MemoryFileSystem::on(Call::write, "today.txt", 3), nullptr, "local.dat",
       month_and_local},
      {"trailer close", MemoryFileSystem::on(Call::close, "today.txt", 3), nullptr, "local.dat",
       month_and_local + trailer_lines},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.files = occasion_files();
    if (c.absent) fs.files.erase(c.absent);
    if (c.plan.call) fs.fail(c.plan);
    console = FakeConsole{};
    keyboard = FakeKeyboard{};
    const auto occasion_files_before = occasion_files();
    ASSERT_EQ(run().ending, RunOutcome::Ending::data_file_failure);
    EXPECT_EQ(console.output,
              "Data file: " + c.name_shown + " missing.\n\n<23;30>Press any key...\n");
    EXPECT_EQ(keyboard.waits, 1);
    EXPECT_EQ(fs.files["today.txt"], c.bulletin_left);
    EXPECT_EQ(fs.open_count(), 0u);
    for (const auto& [name, content] : occasion_files_before) {
      if (c.absent == nullptr || name != c.absent) {
        EXPECT_EQ(fs.files[name], content) << name;
      }
    }
  }
}

TEST_F(BulletinRun, FailuresBeforeThePassesAreThrownToTheGeneralReport) {
  fs.fail(MemoryFileSystem::on(Call::create_for_writing, "", 0, "Path not found"));
  try {
    run();
    FAIL() << "no failure thrown";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.text(), "Path not found");
  }
  EXPECT_EQ(console.output, "");

  fs.fail(MemoryFileSystem::on(Call::close, "today.txt", 0, "Disk full"));
  EXPECT_THROW(run(), Failure);
  EXPECT_EQ(console.output, "");
}

TEST_F(BulletinRun, AFailureWhileTheReportClosesFilesIsThrownAndTheReportShownOnce) {
  // A read error leaves the month file open for the report to close, and
  // that close fails as well.
  fs.fail(MemoryFileSystem::on(Call::read, "Mar.dat"));
  fs.also_fail(MemoryFileSystem::on(Call::close, "Mar.dat"));
  OpenFiles files(fs);
  const BulletinCommand command{"today.txt", "RUNBBS"};
  FakeConsole report_console;
  FakeKeyboard report_keyboard;
  // Every file, and so every lock, is let go before the wait for the key.
  report_keyboard.on_wait = [&] { EXPECT_EQ(fs.open_count(), 0u); };
  EXPECT_THROW(run_bulletin(command, work_out_run_day(tuesday), run_at, files, report_console,
                            report_keyboard),
               Failure);
  EXPECT_EQ(report_keyboard.waits, 1);
  EXPECT_EQ(report_console.output, "Data file: Mar.dat missing.\n\n<23;30>Press any key...\n");
  EXPECT_FALSE(files.any_open());
}

TEST_F(BulletinRun, ReportWaitsForAKeyOnlyWhenItsPromptCanBeSeen) {
  struct Case {
    const char* label;
    bool screen, keyboard;
    int waits;
  };
  const Case cases[] = {
      {"both the terminal", true, true, 1},
      {"input piped, prompt on the screen", true, false, 1},
      {"output to a log, keyboard at hand", false, true, 0},
      {"neither", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.files = occasion_files();
    fs.files.erase("Mar.dat");
    console = FakeConsole{};
    console.terminal = c.screen;
    keyboard = FakeKeyboard{};
    keyboard.terminal = c.keyboard;
    EXPECT_EQ(run().ending, RunOutcome::Ending::data_file_failure);
    EXPECT_EQ(console.output, "Data file: Mar.dat missing.\n\n<23;30>Press any key...\n");
    EXPECT_EQ(keyboard.waits, c.waits);
    EXPECT_EQ(fs.open_count(), 0u);
  }
}

TEST_F(BulletinRun, ReportPromptStaysOnAShortScreen) {
  fs.files.erase("Mar.dat");
  console.screen_rows = 10;
  run();
  EXPECT_EQ(console.output, "Data file: Mar.dat missing.\n\n<9;30>Press any key...\n");
}

}  // namespace
}  // namespace anscbbs
