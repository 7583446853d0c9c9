#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace anscbbs {

// Whether opening may wait as the file does (a FIFO that nobody writes to, a
// serial line) or must never hang.
enum class OpenWait { never, as_the_file_does };

// The one way the program opens a descriptor: name in the folder held open as
// folder (AT_FDCWD for the working folder) with flags, O_NOCTTY and
// O_CLOEXEC, going on after a signal; with OpenWait::never the open does not
// wait and the descriptor is then made blocking. Returns -1 with errno set on
// failure.
int open_descriptor_at(int folder, const char* name, int flags, OpenWait wait);

// Writes every byte, going on after a signal. Throws std::system_error with
// the write's errno; a write that takes no byte counts as EIO.
void write_all(int fd, std::string_view bytes);

// Reads what is there, at most into.size() bytes, going on after a signal;
// 0 at the end of the input. Throws std::system_error with the read's errno.
std::size_t read_some(int fd, std::span<char> into);

// The one owner of a descriptor: closed when it goes.
class UniqueDescriptor {
 public:
  UniqueDescriptor() = default;
  explicit UniqueDescriptor(int fd) : fd_(fd) {}
  ~UniqueDescriptor() { reset(); }
  UniqueDescriptor(UniqueDescriptor&& other) noexcept : fd_(other.release()) {}
  UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();

 private:
  int fd_ = -1;
};

}  // namespace anscbbs
