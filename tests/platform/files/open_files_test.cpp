/*
 * Tests OpenFiles with its default buffer of 64 KiB and with small chosen ones, over an in-memory
 * file system that logs calls and can fail a chosen one. Written bytes collect in a buffer that
 * goes out each time it fills, and the rest follows at the close. An error therefore appears at
 * the call that triggers the output, which may be later than the call that supplied the bytes.
 */
#include "platform/files/open_files.h"

#include <gtest/gtest.h>

#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

using testing::MemoryFileSystem;
using Call = MemoryFileSystem::Call;
// An arbitrary position; a Failure must carry back the one given to the call that failed.
constexpr Location here{1, 2};

TEST(OpenFiles, WritesGoOutInBuffersOf64KiBAndAtTheClose) {
  MemoryFileSystem fs;
  OpenFiles files(fs);
  // The sizes below build on this value: one byte less than full, then two more bytes to cross the
  // limit.
  ASSERT_EQ(files.buffer_size(), 64u * 1024);
  const std::string almost_full(files.buffer_size() - 1, 'a');
  const FileHandle file = files.take_exclusively("out", here);
  files.write(file, almost_full, here);
  EXPECT_EQ(fs.files["out"], "");
  files.write(file, "bc", here);
  EXPECT_EQ(fs.files["out"], almost_full + "b");
  files.close(file, here);
  EXPECT_EQ(fs.files["out"], almost_full + "bc");
  EXPECT_FALSE(files.any_open());
}

// With 4 bytes, abcd and efgh go out at once and ij waits. The line k adds three bytes with its CR
// LF, so ijk and the CR fill the third write and the LF is left for the close: four writes in all.
TEST(OpenFiles, AChosenBufferSizeGoesOutEachTimeItIsFull) {
  MemoryFileSystem fs;
  OpenFiles files(fs, 4);
  const FileHandle file = files.take_exclusively("out", here);
  files.write(file, "abcdefghij", here);
  EXPECT_EQ(fs.files["out"], "abcdefgh");
  files.write_line(file, "k", here);
  EXPECT_EQ(fs.files["out"], "abcdefghijk\r");
  files.close(file, here);
  EXPECT_EQ(fs.files["out"], "abcdefghijk\r\n");
  std::size_t writes = 0;
  for (const MemoryFileSystem::Record& call : fs.log) writes += call.call == Call::write;
  EXPECT_EQ(writes, 4u);
}

// A failure of the medium shows at a later write, and the bytes written
// before it stay: the medium took them.
TEST(OpenFiles, AFailureShowsAtTheWriteThatFillsTheBufferAfterItsBytesWereWritten) {
  MemoryFileSystem fs;
  OpenFiles files(fs, 8);
  const FileHandle file = files.take_exclusively("out", here);
  // Calls are counted from 0, so the first eight bytes succeed and the second full buffer,
  // abcdefgh, fails.
  fs.fail(MemoryFileSystem::on(Call::write, "out", 1, "Disk full"));
  files.write(file, "12345678", here);
  EXPECT_NO_THROW(files.write(file, "abc", here)) << "the buffer is not full yet";
  EXPECT_THROW(files.write(file, "defgh", here), Failure);
  EXPECT_NO_THROW(files.close(file, here));
  EXPECT_EQ(fs.files["out"], "12345678");
}

TEST(OpenFiles, AFailedWriteDropsItsBufferSoTheCloseDoesNotFailAgain) {
  MemoryFileSystem fs;
  OpenFiles files(fs);
  const FileHandle file = files.take_exclusively("out", here);
  fs.fail(MemoryFileSystem::on(Call::write, "out", 0, "Disk full"));
  try {
    // The 88 bytes beyond a full buffer must not reach the file at the close either, or it would
    // hold the end of a text whose start is lost.
    files.write(file, std::string(files.buffer_size() + 88, 'x'), here);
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
  const FileHandle out = files.take_exclusively("b", here);
  files.write_line(out, "line", here);
  fs.fail(MemoryFileSystem::on(Call::close, "a"));
  EXPECT_THROW(files.close_all(here), Failure);
  EXPECT_FALSE(files.any_open());
  // Also on the file system's side nothing stays open, not even the file whose close failed.
  EXPECT_EQ(fs.open_count(), 0u);
  EXPECT_EQ(fs.files["b"], "line\r\n");
}

}  // namespace
}  // namespace anscbbs
