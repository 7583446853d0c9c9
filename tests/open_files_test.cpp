/*
 * Tests the write buffering and closing of OpenFiles over an in-memory file system that can be
 * told to fail a chosen call. Content is looked up in the fake's files, which shows what has
 * really been passed on and what still waits in the buffer.
 */
#include "platform/open_files.h"

#include <gtest/gtest.h>

#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

using testing::MemoryFileSystem;
using Call = MemoryFileSystem::Call;
constexpr Location here{1, 2};

// The 511 bytes and the b make 512 and go out together; the c waits for the close.
TEST(OpenFiles, WritesGoOutInBuffersOf512BytesAndAtTheClose) {
  MemoryFileSystem fs;
  OpenFiles files(fs);
  const FileHandle file = files.create_for_writing("out", here);
  files.write(file, std::string(511, 'a'), here);
  EXPECT_EQ(fs.files["out"], "");
  files.write(file, "bc", here);
  EXPECT_EQ(fs.files["out"], std::string(511, 'a') + "b");
  files.close(file, here);
  EXPECT_EQ(fs.files["out"], std::string(511, 'a') + "bc");
  EXPECT_FALSE(files.any_open());
}

TEST(OpenFiles, AFailedWriteDropsItsBufferSoTheCloseDoesNotFailAgain) {
  MemoryFileSystem fs;
  OpenFiles files(fs);
  const FileHandle file = files.create_for_writing("out", here);
  fs.fail(MemoryFileSystem::on(Call::write, "out", 0, "Disk full"));
  try {
    // 600 bytes overfill the 512-byte buffer, so the failure comes from this write and not from
    // the close.
    files.write(file, std::string(600, 'x'), here);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.text(), "Disk full");
    EXPECT_EQ(failure.location(), here);
  }
  EXPECT_NO_THROW(files.close_all(here));
  EXPECT_EQ(fs.files["out"], "");
  EXPECT_EQ(fs.open_count(), 0u);
}

TEST(OpenFiles, CloseAllClosesEveryFileAndThrowsTheFirstFailure) {
  MemoryFileSystem fs;
  fs.files.emplace("a", "x");
  OpenFiles files(fs);
  files.open_for_reading("a", here);
  const FileHandle out = files.create_for_writing("b", here);
  files.write_line(out, "line", here);
  // The failing close of a must not keep b from being written out and closed.
  fs.fail(MemoryFileSystem::on(Call::close, "a"));
  EXPECT_THROW(files.close_all(here), Failure);
  EXPECT_FALSE(files.any_open());
  EXPECT_EQ(fs.open_count(), 0u);
  EXPECT_EQ(fs.files["b"], "line\r\n");
}

}  // namespace
}  // namespace anscbbs
