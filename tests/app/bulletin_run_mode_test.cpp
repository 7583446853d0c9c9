#include "app/bulletin_run_mode.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/bulletin_run_fixture.h"
#include "support/fake_terminal.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

using testing::FakeConsole;
using testing::FakeKeyboard;
using testing::MemoryFileSystem;
using Call = MemoryFileSystem::Call;

// Tuesday, 5 March 1996.
constexpr Date tuesday{1996, 3, 5};

std::string data_file_report(std::string_view name, int prompt_row = 23) {
  return "Data file: " + std::string(name) + " missing.\n\n<" + std::to_string(prompt_row) +
         ";30>Press any key...\n";
}

// The bulletin run's work on the console, as the program runs it: the run,
// and on a data-file failure the report.
class BulletinRunWork : public ::testing::Test {
 protected:
  BulletinRunWork() { fs.files = testing::tuesday_occasion_files(); }

  // A run reads no key: its report only waits for one. Records how many
  // files the work left open.
  WorkResult run(const std::string& bbs_command_line = "RUNBBS") {
    keyboard.keys_forbidden = true;
    OpenFiles files(fs);
    const BulletinRunCommand command{"today.txt", bbs_command_line};
    const WorkResult result =
        bulletin_run_work(command, work_out_run_day(tuesday), files, console, keyboard);
    left_open = fs.open_count();
    files.close_all(Location{0, 0});
    return result;
  }

  MemoryFileSystem fs;
  FakeConsole console;
  FakeKeyboard keyboard;
  std::size_t left_open = 0;
};

TEST_F(BulletinRunWork, ARunWithoutFailureShowsNothingAndWaitsForNoKey) {
  const WorkResult result = run();
  EXPECT_EQ(result.status, ExitStatus::success);
  EXPECT_FALSE(result.failure_reason);
  EXPECT_TRUE(result.notes.empty());
  EXPECT_EQ(console.output, "");
  EXPECT_EQ(keyboard.waits, 0);
}

struct FailureCase {
  const char* label;
  MemoryFileSystem::FailurePlan plan;
  const char* absent;  // an occasion file that is not there, or nullptr
  std::string name_shown;
};

TEST_F(BulletinRunWork, FailuresFromTheFirstPassOnEndInTheDataFileReport) {
  const FailureCase cases[] = {
      {"month file absent", {}, "Mar.dat", "Mar.dat"},
      {"month file read error", MemoryFileSystem::on(Call::read, "Mar.dat"), nullptr, "Mar.dat"},
      {"month file close", MemoryFileSystem::on(Call::close, "Mar.dat"), nullptr, "Mar.dat"},
      {"pass 1 write", MemoryFileSystem::on(Call::write, "today.txt", 1, "Disk full"), nullptr,
       "local.dat"},
      {"local file absent", {}, "local.dat", "local.dat"},
      {"local file read", MemoryFileSystem::on(Call::read, "local.dat"), nullptr, "local.dat"},
      {"pass 2 write", MemoryFileSystem::on(Call::write, "today.txt", 2), nullptr, "local.dat"},
      {"trailer write", MemoryFileSystem::on(Call::write, "today.txt", 3), nullptr, "local.dat"},
      {"release", MemoryFileSystem::on(Call::close, "today.txt"), nullptr, "local.dat"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.files = testing::tuesday_occasion_files();
    if (c.absent) fs.files.erase(c.absent);
    if (c.plan.call) fs.fail(c.plan);
    console = FakeConsole{};
    keyboard = FakeKeyboard{};
    const WorkResult result = run();
    EXPECT_EQ(result.status, ExitStatus::failure);
    EXPECT_TRUE(result.failure_reason);
    EXPECT_EQ(console.output, data_file_report(c.name_shown));
    EXPECT_EQ(keyboard.waits, 1);
    EXPECT_EQ(left_open, 0u);
  }
}

TEST_F(BulletinRunWork, FailuresBeforeThePassesAreThrownWithNothingShown) {
  for (const Call call : {Call::take_exclusively, Call::empty, Call::write}) {
    fs.fail(MemoryFileSystem::on(call, "today.txt", 0, "Disk full"));
    EXPECT_THROW(run(), Failure);
    EXPECT_EQ(console.output, "");
  }
}

TEST_F(BulletinRunWork, ABulletinReplacedOrRemovedDuringTheRunShowsNothingAndIsAFailure) {
  for (const testing::BulletinReplacement& c : testing::bulletin_replacements()) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.files = testing::tuesday_occasion_files();
    testing::replace_during_the_run(fs, c, "today.txt");
    console = FakeConsole{};
    const WorkResult result = run();
    EXPECT_EQ(result.status, ExitStatus::failure);
    EXPECT_FALSE(result.failure_reason);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes.front(),
              "'today.txt' no longer names the bulletin written: another program replaced or "
              "removed the file during the run");
    EXPECT_EQ(console.output, "");
  }
}

TEST_F(BulletinRunWork, AFailureWhileTheReportClosesFilesIsThrownAndTheReportShownOnce) {
  // A read error leaves the month file open for the report to close, and
  // that close fails as well.
  fs.fail(MemoryFileSystem::on(Call::read, "Mar.dat"));
  fs.also_fail(MemoryFileSystem::on(Call::close, "Mar.dat"));
  OpenFiles files(fs);
  const BulletinRunCommand command{"today.txt", "RUNBBS"};
  FakeConsole report_console;
  FakeKeyboard report_keyboard;
  // Every file, and so every lock, is let go before the wait for the key.
  report_keyboard.on_wait = [&] { EXPECT_EQ(fs.open_count(), 0u); };
  EXPECT_THROW(
      bulletin_run_work(command, work_out_run_day(tuesday), files, report_console, report_keyboard),
      Failure);
  EXPECT_EQ(report_keyboard.waits, 1);
  EXPECT_EQ(report_console.output, data_file_report("Mar.dat"));
  EXPECT_FALSE(files.any_open());
}

TEST_F(BulletinRunWork, ReportWaitsForAKeyOnlyWhenItsPromptCanBeSeen) {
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
    fs.files = testing::tuesday_occasion_files();
    fs.files.erase("Mar.dat");
    console = FakeConsole{};
    console.terminal = c.screen;
    keyboard = FakeKeyboard{};
    keyboard.terminal = c.keyboard;
    EXPECT_EQ(run().status, ExitStatus::failure);
    EXPECT_EQ(console.output, data_file_report("Mar.dat"));
    EXPECT_EQ(keyboard.waits, c.waits);
    EXPECT_EQ(left_open, 0u);
  }
}

TEST_F(BulletinRunWork, ReportPromptStaysOnAShortScreen) {
  fs.files.erase("Mar.dat");
  console.screen_rows = 10;
  run();
  EXPECT_EQ(console.output, data_file_report("Mar.dat", 9));
}

}  // namespace
}  // namespace anscbbs
