#include "app/show_mode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace anscbbs {
namespace {

// Hands over its blocks, then fails as it was told to.
class ScriptedReader final : public FileReader {
 public:
  std::vector<std::string> blocks;
  std::optional<FileReadError> then;

  void read(std::string_view, const std::function<void(std::string_view)>& on_block) override {
    for (const std::string& block : blocks) on_block(block);
    if (then) throw *then;
  }
};

const TerminalAbilities colour_terminal{true, TerminalControl::full, true};

TEST(ShowFile, AReadThatFailsPartWayResetsTheColoursAndNamesTheRead) {
  ScriptedReader reader;
  reader.blocks = {"@X1EYellow on blue"};
  reader.then.emplace(FileReadError::Cause::unreadable, "Input/output error",
                      FileReadError::Step::reading);
  std::string written;
  try {
    show_file("today.txt", colour_terminal, reader,
              [&](std::string_view text) { written += text; });
    FAIL() << "no error";
  } catch (const ShowError& error) {
    EXPECT_EQ(error.kind(), ShowError::Kind::unreadable_file);
    EXPECT_STREQ(error.what(), "cannot read 'today.txt': Input/output error");
  }
  EXPECT_NE(written.find("Yellow on blue"), std::string::npos) << written;
  EXPECT_TRUE(written.ends_with("\x1b[0m")) << written;
}

TEST(ShowFile, AFileThatCannotBeOpenedShowsNothing) {
  ScriptedReader reader;
  reader.then.emplace(FileReadError::Cause::missing, "No such file or directory");
  std::string written;
  try {
    show_file("gone\n.txt", colour_terminal, reader,
              [&](std::string_view text) { written += text; });
    FAIL() << "no error";
  } catch (const ShowError& error) {
    EXPECT_EQ(error.kind(), ShowError::Kind::unreadable_file);
    EXPECT_STREQ(error.what(), "cannot open 'gone\\x0A.txt': No such file or directory");
  }
  EXPECT_EQ(written, "");
}

TEST(ShowFile, AnOutputThatCannotBeWrittenIsAWriteError) {
  ScriptedReader reader;
  reader.blocks = {"@X1EYellow", " and more"};
  int writes = 0;
  try {
    show_file("today.txt", colour_terminal, reader, [&](std::string_view) {
      ++writes;
      throw std::system_error(ENOSPC, std::generic_category());
    });
    FAIL() << "no error";
  } catch (const ShowError& error) {
    EXPECT_EQ(error.kind(), ShowError::Kind::output_failed);
    EXPECT_STREQ(error.what(), "write error: No space left on device");
  }
  EXPECT_EQ(writes, 1) << "the first failed write ends the preview";
}

}  // namespace
}  // namespace anscbbs
