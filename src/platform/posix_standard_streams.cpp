#include <unistd.h>

#include <streambuf>
#include <string_view>
#include <system_error>

#include "platform/posix_descriptor_io.h"
#include "platform/standard_streams.h"

namespace anscbbs {

namespace {

// A stream buffer that writes whole to one descriptor; a failed write makes
// the stream's output fail, as a full disk does for std::cout.
class DescriptorBuffer final : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  ~DescriptorBuffer() override { sync(); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    try {
      write_all(descriptor_, pending);
    } catch (const std::system_error&) {
      return -1;
    }
    return 0;
  }

 private:
  int descriptor_;
  char buffer_[4096];
};

// The buffer is made first and so goes last, writing what is left at exit.
struct StandardStream {
  explicit StandardStream(int descriptor) : buffer(descriptor), stream(&buffer) {
    stream.setf(std::ios::unitbuf);
  }
  DescriptorBuffer buffer;
  std::ostream stream;
};

}  // namespace

std::ostream& standard_error() {
  static StandardStream error(STDERR_FILENO);
  return error.stream;
}

}  // namespace anscbbs
