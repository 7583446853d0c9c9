#include "platform/posix_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/case_blind_names.h"

namespace anscbbs {

namespace {

[[noreturn]] void fail(int error_number) {
  const auto cause = error_number == ENOENT || error_number == ENOTDIR
                         ? FileReadError::Cause::missing
                         : FileReadError::Cause::unreadable;
  throw FileReadError(cause, std::strerror(error_number));
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that nobody writes to would wait.
    do {
      fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail(errno);
  }
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void PosixFileReader::read(std::string_view path,
                           const std::function<void(std::string_view block)>& on_block) {
  const OpenFile file(resolve_case_blind(path));
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) fail(errno);
  if (S_ISDIR(info.st_mode)) fail(EISDIR);
  if (!S_ISREG(info.st_mode)) {
    throw FileReadError(FileReadError::Cause::unreadable, "Not a regular file");
  }
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(file.fd(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got == 0) return;
    on_block(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

}  // namespace anscbbs
