/*
 * Reads real files, a folder and the NUL device through Win32FileReader, asks
 * first_naming_one_file which listed name means the same file as a path, and changes the current
 * folder. read_all gathers the blocks and a caught error into one value, so that a table row can
 * state bytes and failure together.
 */
#include "platform/files/win32_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/file_identity.h"
#include "platform/files/working_directory.h"
#include "support/temporary_folder.h"

namespace anscbbs {
namespace {

namespace fs = std::filesystem;

// While failed is empty the read succeeded and reason is empty too.
struct Read {
  std::string bytes;
  std::optional<FileReadError::Cause> failed;
  std::string reason;
};

Read read_all(ReadFiles kind, const std::string& path) {
  Win32FileReader reader(kind);
  Read result;
  try {
    // Appending copies the bytes out of the view and works for any number of blocks.
    reader.read(path, [&](std::string_view block) { result.bytes += block; });
  } catch (const FileReadError& error) {
    result.failed = error.cause();
    result.reason = error.what();
  }
  return result;
}

TEST(Win32FileReader, EachKindReadsWhatItMayAndTellsWhatIsMissing) {
  const testing::TemporaryFolder folder(testing::TemporaryFolder::Enter::yes);
  // The explicit length of 14 takes in the last byte, 1Ah, which has to come through as data like
  // the others.
  folder.write("MAR.DAT", std::string("B0301     a\r\n\x1A", 14));
  fs::create_directory("adir");
  using Cause = FileReadError::Cause;
  struct Case {
    const char* label;
    ReadFiles kind;
    std::string path;
    std::string bytes;
    std::optional<Cause> failed;
  };
  const Case cases[] = {
      {"a file, by another case", ReadFiles::regular_case_blind, "mar.dat",
       std::string("B0301     a\r\n\x1A", 14), std::nullopt},
      // The system takes ".." off the path before it looks a name up.
      {"a path of both separators", ReadFiles::regular_case_blind,
       folder.path() + "\\sub\\..\\Mar.dat", std::string("B0301     a\r\n\x1A", 14), std::nullopt},
      {"a missing file", ReadFiles::regular_case_blind, "Apr.dat", "", Cause::missing},
      {"a missing folder", ReadFiles::regular_case_blind, "no\\Apr.dat", "", Cause::missing},
      {"a folder", ReadFiles::regular_case_blind, "adir", "", Cause::unreadable},
      {"a device where only files are read", ReadFiles::regular_case_blind, "NUL", "",
       Cause::unreadable},
      {"a device read as named", ReadFiles::any_as_named, "NUL", "", std::nullopt},
      {"a file read as named", ReadFiles::any_as_named, folder.path() + "\\MAR.DAT",
       std::string("B0301     a\r\n\x1A", 14), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Read read = read_all(c.kind, c.path);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.failed, c.failed) << read.reason;
    // A reason must be there exactly when the read failed.
    EXPECT_EQ(read.reason.empty(), !c.failed);
  }
  EXPECT_EQ(read_all(ReadFiles::regular_case_blind, "NUL").reason, "Not a regular file");
}

// Two paths name one file when the system finds one file, or one new name
// in one folder, letter case aside.
TEST(Win32FileIdentity, TheFirstNameOfTheSameFile) {
  const testing::TemporaryFolder folder(testing::TemporaryFolder::Enter::yes);
  folder.write("Mar.dat", "x");
  fs::create_directory("sub");
  const std::vector<std::string> names = {"Jan.dat", "Mar.dat", "local.dat"};
  struct Case {
    std::string path;
    std::optional<std::string> named;
  };
  // Jan.dat and local.dat do not exist. LOCAL.DAT still matches, as it would be the same new name
  // in the same folder, while sub\local.dat would be created elsewhere. Where the folder is
  // missing, nothing matches.
  const Case cases[] = {
      {"MAR.DAT", "Mar.dat"},
      {"sub\\..\\mar.dat", "Mar.dat"},
      {folder.path() + "/Mar.dat", "Mar.dat"},
      {"LOCAL.DAT", "local.dat"},
      {"sub\\local.dat", std::nullopt},
      {"today.txt", std::nullopt},
      {"nodir\\Mar.dat", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(first_naming_one_file(c.path, names), c.named);
  }
}

TEST(Win32WorkingDirectory, EntersAFolderAndTellsWhyItCannot) {
  const testing::TemporaryFolder folder;
  fs::create_directory(folder.path("Sub"));
  // This test does not enter its folder at the start, so it keeps the current one to go back to.
  const fs::path started = fs::current_path();
  change_directory(folder.path("sub"));
  // Compares the folders themselves, not their spelling, since "sub" was asked for and "Sub"
  // exists.
  EXPECT_TRUE(fs::equivalent(current_directory(), folder.path("Sub")));
  EXPECT_TRUE(fs::equivalent(fs::current_path(), folder.path("Sub")));
  try {
    change_directory(folder.path("missing"));
    ADD_FAILURE() << "entered";
  } catch (const std::system_error& error) {
    EXPECT_FALSE(error.code().message().empty());
    // Windows ends its message texts with a line break, which must not reach the caller.
    EXPECT_EQ(error.code().message().back() == '\n', false);
  }
  // Goes back before the temporary folder is destroyed: Windows does not remove a folder that is a
  // process's current one.
  fs::current_path(started);
}

}  // namespace
}  // namespace anscbbs
