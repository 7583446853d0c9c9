#include "app/failure_reports.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/app_helpers.h"
#include "support/fake_terminal.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

using testing::general_failure_line;

using testing::FakeConsole;
using testing::FakeKeyboard;
using testing::MemoryFileSystem;

TEST(GeneralFailureReport, LineRunsTheWordsTogether) {
  EXPECT_EQ(general_failure_line(Failure("Path not found", Location{0x1100, 0x0A0F})),
            "Path not found in line No line number in module ANSCMAIN at address 1100:0A0F");
}

// The console keeps each piece whole on a line; only "Path not found" comes as one.
TEST(GeneralFailureReport, LineIsWrittenInPieces) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(general_failure_pieces(Failure("Disk full", Location{0x1300, 0x0020})),
            (Pieces{"Disk full", " in ", "line ", "No line number in ", "module ", "ANSCMAIN",
                    " at address ", "1300:0020"}));
  EXPECT_EQ(general_failure_pieces(Failure("Path not found", Location{0x1100, 0x0010})),
            (Pieces{"Path not found in line No line number in module ANSCMAIN at address ",
                    "1100:0010"}));
  // 68 characters run together: on a narrower line they are the others' pieces.
  EXPECT_EQ(general_failure_pieces(Failure("Path not found", Location{0x1100, 0x0010}), 68),
            (Pieces{"Path not found in line No line number in module ANSCMAIN at address ",
                    "1100:0010"}));
  EXPECT_EQ(general_failure_pieces(Failure("Path not found", Location{0x1100, 0x0010}), 67),
            (Pieces{"Path not found", " in ", "line ", "No line number in ", "module ", "ANSCMAIN",
                    " at address ", "1100:0010"}));
}

TEST(GeneralFailureReport, ClosesFilesAndPromptsOnlyWhenBothAreTheTerminal) {
  for (bool keyboard_terminal : {false, true}) {
    for (bool screen_terminal : {false, true}) {
      SCOPED_TRACE(std::to_string(keyboard_terminal) + std::to_string(screen_terminal));
      MemoryFileSystem fs;
      OpenFiles files(fs);
      const FileHandle out = files.take_exclusively("out", Location{0, 0});
      files.write(out, "kept", Location{0, 0});
      FakeConsole console;
      console.terminal = screen_terminal;
      FakeKeyboard keyboard;
      keyboard.terminal = keyboard_terminal;
      std::ostringstream errors;
      general_failure_report(
          Failure("Disk full", Location{1, 2},
                  {"today.txt", FailureCause::Step::reading_or_writing, "No space left on device"}),
          console, keyboard, files, errors);
      const std::string line =
          "\nDisk full in line No line number in module ANSCMAIN at address 0001:0002\n";
      const bool prompt = keyboard_terminal && screen_terminal;
      EXPECT_EQ(console.output, prompt ? line + "\nHit any key to return to system\n" : line);
      EXPECT_EQ(keyboard.waits, prompt ? 1 : 0);
      EXPECT_EQ(keyboard.discards, prompt ? 1 : 0);
      EXPECT_EQ(fs.files["out"], "kept");
      // After the report, on standard error: the file and the system's reason.
      EXPECT_EQ(errors.str(), "anscbbs: today.txt: No space left on device\n");
      EXPECT_FALSE(files.any_open());
    }
  }
}

TEST(GeneralFailureReport, NeverFailsItself) {
  MemoryFileSystem fs;
  OpenFiles files(fs);
  files.take_exclusively("out", Location{0, 0});
  fs.fail(MemoryFileSystem::on(MemoryFileSystem::Call::close));
  FakeConsole console;
  console.fail_after_writes = 0;
  FakeKeyboard keyboard;
  std::ostringstream errors;
  EXPECT_NO_THROW(general_failure_report(
      Failure("Device I/O error", Location{1, 2},
              {"standard output", FailureCause::Step::reading_or_writing, "Input/output error"}),
      console, keyboard, files, errors));
  EXPECT_FALSE(files.any_open());
  // The console has failed: standard error still names what failed.
  EXPECT_EQ(errors.str(), "anscbbs: standard output: Input/output error\n");
}

}  // namespace
}  // namespace anscbbs
