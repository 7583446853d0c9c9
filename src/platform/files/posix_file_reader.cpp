/*
 * Streams a file to a callback in blocks of up to 64 KiB. The reader's mode decides how the name
 * is found, whether the open may wait and whether anything but a regular file is accepted. Refused
 * links and system errors from the open, the checks and the reads leave as FileReadError.
 */
#include "platform/files/posix_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/posix_path_walk.h"
#include "platform/posix_descriptor_io.h"

namespace anscbbs {

namespace {

[[noreturn]] void fail(int error_number, FileReadError::Step step) {
  // ENOTDIR counts as missing too: a path through something that is not a folder names no file.
  const auto cause = error_number == ENOENT || error_number == ENOTDIR
                         ? FileReadError::Cause::missing
                         : FileReadError::Cause::unreadable;
  throw FileReadError(cause, std::strerror(error_number), step);
}

UniqueDescriptor open_for_reading(std::string_view path, Names names, OpenWait wait) {
  int fd = -1;
  try {
    fd = open_walked(path, O_RDONLY, names, wait);
  } catch (const RefusedLink& refused) {
    throw FileReadError(FileReadError::Cause::unreadable, refused.what());
  }
  if (fd < 0) fail(errno, FileReadError::Step::opening);
  return UniqueDescriptor(fd);
}

}  // namespace

void PosixFileReader::read(std::string_view path,
                           const std::function<void(std::string_view block)>& on_block) {
  const bool regular_only = files_ == Files::regular_case_blind;
  // A FIFO that nobody writes to would make the open wait.
  const UniqueDescriptor file =
      regular_only ? open_for_reading(path, Names::case_blind, OpenWait::never)
                   : open_for_reading(path, Names::as_given, OpenWait::as_the_file_does);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) fail(errno, FileReadError::Step::opening);
  // A directory opens but cannot be read; saying so at the open is clearer.
  if (S_ISDIR(info.st_mode)) fail(EISDIR, FileReadError::Step::opening);
  // Checked on the open descriptor, so the file tested is the one read even if the path changes
  // meanwhile.
  if (regular_only && !S_ISREG(info.st_mode)) {
    throw FileReadError(FileReadError::Cause::unreadable, "Not a regular file");
  }
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    std::size_t got = 0;
    try {
      got = read_some(file.get(), buffer);
    } catch (const std::system_error& error) {
      fail(error.code().value(), FileReadError::Step::reading);
    }
    if (got == 0) return;
    // The view points into the buffer that the next read overwrites, so on_block must copy what it
    // keeps; an empty file never gets here.
    on_block(std::string_view(buffer.data(), got));
  }
}

}  // namespace anscbbs
