#include "bulletin/bulletin_run.h"

#include <gtest/gtest.h>

#include <optional>

#include "anscbbs_version.h"
#include "support/bulletin_run_fixture.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

// Where each step of the run fails, as the program numbers them: any
// distinct locations serve here.
constexpr BulletinRunLocations run_at{
    .bulletin_take = {1, 1},
    .bulletin_release = {1, 2},
    .header_create = {1, 3},
    .header_write = {1, 4},
    .header_close = {1, 5},
    .occasion_open = {1, 6},
    .occasion_read = {1, 7},
    .occasion_close = {1, 8},
    .occasion_line = {1, 9},
    .entries_write = {1, 11},
    .entries_close = {1, 12},
    .trailer_write = {1, 14},
    .trailer_close = {1, 15},
};

using testing::MemoryFileSystem;
using Call = MemoryFileSystem::Call;

// Tuesday, 5 March 1996.
constexpr Date tuesday{1996, 3, 5};

const std::string header = "@X0E             ANNIVERSCOPE ver. 1.41b   " + std::string(edition) +
                           "\r\n"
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

class BulletinRun : public ::testing::Test {
 protected:
  BulletinRun() { fs.files = testing::tuesday_occasion_files(); }

  BulletinRunOutcome run(const std::string& bbs_command_line = "RUNBBS") {
    OpenFiles files(fs);
    const BulletinRunCommand command{"today.txt", bbs_command_line};
    const BulletinRunOutcome outcome =
        bulletin_run(command, work_out_run_day(tuesday), run_at, files);
    files.close_all(Location{0, 0});
    return outcome;
  }

  MemoryFileSystem fs;
};

TEST_F(BulletinRun, WritesHeaderBothSectionsAndTrailer) {
  EXPECT_EQ(run().ending, BulletinRunOutcome::Ending::completed);
  EXPECT_EQ(fs.files["today.txt"], header + month_entries + local_section + trailer_lines);
}

TEST_F(BulletinRun, NothingSelectedGivesHeaderAndTrailerOnly) {
  fs.files["Mar.dat"] = "B0306     Tomorrow\r\n";
  fs.files["local.dat"] = "";
  fs.files["today.txt"] = std::string(5000, 'o');  // an earlier, longer bulletin
  EXPECT_EQ(run("").ending, BulletinRunOutcome::Ending::completed);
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
  bulletin_run({"o", "CMD"}, work_out_run_day(Date{1996, 3, 2}), run_at, files);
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

// Each step's bytes reach the file at its end; a failing close comes after
// the file's last bytes were written: they stay. The outcome names the file
// the data-file failure report shows (its screen: bulletin_run_mode_test.cpp).
TEST_F(BulletinRun, FailuresFromTheFirstPassOnEndAsADataFileFailure) {
  const std::string month_and_local = header + month_entries + local_section;
  const FailureCase cases[] = {
      {"month file absent", {}, "Mar.dat", "Mar.dat", header},
      {"month file read error", MemoryFileSystem::on(Call::read, "Mar.dat"), nullptr, "Mar.dat",
       header},
      {"month file close", MemoryFileSystem::on(Call::close, "Mar.dat"), nullptr, "Mar.dat",
       header},
      {"pass 1 write", MemoryFileSystem::on(Call::write, "today.txt", 1, "Disk full"), nullptr,
       "local.dat", header},
      {"local file absent", {}, "local.dat", "local.dat", header + month_entries},
      {"local file read", MemoryFileSystem::on(Call::read, "local.dat"), nullptr, "local.dat",
       header + month_entries},
      {"pass 2 write", MemoryFileSystem::on(Call::write, "today.txt", 2), nullptr, "local.dat",
       header + month_entries},
      {"trailer write", MemoryFileSystem::on(Call::write, "today.txt", 3), nullptr, "local.dat",
       month_and_local},
      {"release", MemoryFileSystem::on(Call::close, "today.txt"), nullptr, "local.dat",
       month_and_local + trailer_lines},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.files = testing::tuesday_occasion_files();
    if (c.absent) fs.files.erase(c.absent);
    if (c.plan.call) fs.fail(c.plan);
    const auto occasion_files_before = testing::tuesday_occasion_files();
    const BulletinRunOutcome outcome = run();
    ASSERT_EQ(outcome.ending, BulletinRunOutcome::Ending::data_file_failure);
    EXPECT_EQ(outcome.occasion_file, c.name_shown);
    EXPECT_EQ(fs.files["today.txt"], c.bulletin_left);
    for (const auto& [name, content] : occasion_files_before) {
      if (c.absent == nullptr || name != c.absent) {
        EXPECT_EQ(fs.files[name], content) << name;
      }
    }
  }
}

TEST_F(BulletinRun, FailuresBeforeThePassesAreThrownToTheGeneralReport) {
  for (const Call call : {Call::take_exclusively, Call::empty, Call::write}) {
    fs.fail(MemoryFileSystem::on(call, "today.txt", 0, "Disk full"));
    try {
      run();
      ADD_FAILURE() << "no failure thrown";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text(), "Disk full");
    }
  }
}

// One handle from the lock to the end: where locks are record locks,
// closing any other descriptor of the file would let the lock go.
TEST_F(BulletinRun, TheBulletinIsOpenedOnceAndEveryStepWritesThroughThatHandle) {
  fs.files["today.txt"] = "an earlier bulletin";
  ASSERT_EQ(run().ending, BulletinRunOutcome::Ending::completed);
  std::size_t opens = 0;
  std::size_t closes = 0;
  for (const MemoryFileSystem::Record& call : fs.log) {
    if (call.name != "today.txt") continue;
    opens += call.call == Call::take_exclusively || call.call == Call::open_for_appending ||
             call.call == Call::open_for_reading;
    closes += call.call == Call::close;
  }
  EXPECT_EQ(opens, 1u);
  EXPECT_EQ(closes, 1u);
  EXPECT_EQ(fs.log.front().call, Call::take_exclusively);
  EXPECT_EQ(fs.log.back().call, Call::close);
  EXPECT_EQ(fs.files["today.txt"], header + month_entries + local_section + trailer_lines);
}

// Another program renames a file over the bulletin, or removes it, while the
// run writes it: the run's bytes go on to the file it took and nowhere else,
// and the run does not end as if the bulletin could be read.
TEST_F(BulletinRun, ABulletinReplacedOrRemovedDuringTheRunIsLostNotWrittenIntoTheNewFile) {
  for (const testing::BulletinReplacement& c : testing::bulletin_replacements()) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.files = testing::tuesday_occasion_files();
    testing::replace_during_the_run(fs, c, "today.txt");
    EXPECT_EQ(run().ending, BulletinRunOutcome::Ending::lost);
    if (c.put_there) {
      EXPECT_EQ(fs.files["today.txt"], *c.put_there) << "the new file is left alone";
    } else {
      EXPECT_FALSE(fs.files.contains("today.txt")) << "no new file made";
    }
    ASSERT_EQ(fs.nameless.size(), 1u);
    EXPECT_EQ(*fs.nameless.front(), header + month_entries + local_section + trailer_lines);
  }
}

// The report that follows closes them (at its own location), so the run
// leaves open what it held when it failed.
TEST_F(BulletinRun, ADataFileFailureLeavesTheFilesOpenForTheReport) {
  fs.fail(MemoryFileSystem::on(Call::read, "Mar.dat"));
  OpenFiles files(fs);
  const BulletinRunOutcome outcome =
      bulletin_run({"today.txt", "RUNBBS"}, work_out_run_day(tuesday), run_at, files);
  EXPECT_EQ(outcome.ending, BulletinRunOutcome::Ending::data_file_failure);
  EXPECT_EQ(outcome.occasion_file, "Mar.dat");
  EXPECT_EQ(fs.open_count(), 2u);
  files.close_all(Location{0, 0});
}

}  // namespace
}  // namespace anscbbs
