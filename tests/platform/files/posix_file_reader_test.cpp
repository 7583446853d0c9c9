/*
 * Tests PosixFileReader against real files in a temporary folder. The fixture joins the blocks the
 * reader hands to its callback into one string, and turns an expected FileReadError into a value
 * whose cause and reason can be compared. A name may differ from the stored one in letter case,
 * and a missing file is told apart from one that exists but cannot be read.
 */
#include "platform/files/posix_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace anscbbs {
namespace {

class PosixFileReaderTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.path(name); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::string bytes;
    reader_.read(path(name), [&](std::string_view block) { bytes += block; });
    return bytes;
  }
  // Returns the error that reading must raise. ADD_FAILURE is used because FAIL returns without a
  // value and so cannot stand in a function that returns one; the last line only supplies a result
  // after that.
  FileReadError failure(const std::string& name) {
    try {
      read(name);
    } catch (const FileReadError& error) {
      return error;
    }
    ADD_FAILURE() << name << " was read";
    return FileReadError(FileReadError::Cause::unreadable, "");
  }

  testing::TemporaryFolder folder_;
  PosixFileReader reader_;
};

TEST_F(PosixFileReaderTest, ReadsEveryByteAndFindsNamesWithoutRegardToCase) {
  std::string bytes(200000, 'x');
  // 7 and 256 share no factor, so the steps reach all 256 byte values; i = 1050, for one, gives
  // 26, the 1Ah mark. A reader that stops at or drops a special byte fails the comparison.
  for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i % 256);
  write("MAR.DAT", bytes);
  EXPECT_EQ(read("MAR.DAT"), bytes);
  EXPECT_EQ(read("Mar.dat"), bytes);
  write("empty", "");
  EXPECT_EQ(read("empty"), "");
}

TEST_F(PosixFileReaderTest, TellsMissingFromUnreadable) {
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  // Opening a FIFO that has no writer normally blocks, so the reader has to refuse it without
  // waiting.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  struct Case {
    const char* name;
    FileReadError::Cause cause;
    std::string reason;
  };
  const Case cases[] = {
      {"absent.dat", FileReadError::Cause::missing, "No such file or directory"},
      {"no-folder/local.dat", FileReadError::Cause::missing, "No such file or directory"},
      {"folder", FileReadError::Cause::unreadable, "Is a directory"},
      {"fifo", FileReadError::Cause::unreadable, "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileReadError error = failure(c.name);
    EXPECT_EQ(error.cause(), c.cause);
    EXPECT_EQ(error.what(), c.reason);
  }
  // Root may read a file whatever its permission bits say, so the refusal can be provoked only as
  // another user.
  if (geteuid() != 0) {
    write("locked.dat", "B0101     a\r\n");
    ASSERT_EQ(chmod(path("locked.dat").c_str(), 0), 0);
    const FileReadError error = failure("locked.dat");
    EXPECT_EQ(error.cause(), FileReadError::Cause::unreadable);
    EXPECT_EQ(error.what(), std::string("Permission denied"));
  }
}

}  // namespace
}  // namespace anscbbs
