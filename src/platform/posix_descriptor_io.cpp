#include "platform/posix_descriptor_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace anscbbs {

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::system_error(put < 0 ? errno : EIO, std::generic_category());
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

int open_descriptor_at(int folder, const char* name, int flags, OpenWait wait) {
  const int waiting = wait == OpenWait::never ? O_NONBLOCK : 0;
  int fd;
  do {
    fd = ::openat(folder, name, flags | waiting | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 || wait != OpenWait::never) return fd;
  const int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

std::size_t read_some(int fd, std::span<char> into) {
  for (;;) {
    const ssize_t got = ::read(fd, into.data(), into.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw std::system_error(errno, std::generic_category());
  }
}

void UniqueDescriptor::reset() {
  // Not retried after EINTR: on Linux the descriptor is gone either way, and
  // a retry could close one opened meanwhile.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace anscbbs
