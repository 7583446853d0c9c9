#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace anscbbs {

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
