#include <cstring>
#include <streambuf>
#include <string_view>

#include "platform/standard_streams.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

namespace {

// The bytes at the end of text that begin a UTF-8 character not yet whole.
std::size_t unfinished_character_length(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// A stream buffer that writes whole to standard error; a failed write makes
// the stream's output fail, as a full disk does for std::cout. To a console
// its UTF-8 goes as UTF-16, so a buffer filled up keeps a character it cuts
// for the next write.
class StandardErrorBuffer final : public std::streambuf {
 public:
  StandardErrorBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
  ~StandardErrorBuffer() override { sync(); }
  StandardErrorBuffer(const StandardErrorBuffer&) = delete;
  StandardErrorBuffer& operator=(const StandardErrorBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!write_pending(Tail::kept)) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return write_pending(Tail::written) ? 0 : -1; }

 private:
  enum class Tail { kept, written };

  bool write_pending(Tail tail) {
    std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const std::size_t kept = tail == Tail::kept ? unfinished_character_length(pending) : 0;
    pending.remove_suffix(kept);
    const bool written = write_all_to_handle(standard_handle(StandardHandle::error), pending) == 0;
    std::memmove(buffer_, pending.data() + pending.size(), kept);
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(kept));
    return written;
  }

  char buffer_[4096];
};

// The buffer is made first and so goes last, writing what is left at exit.
struct StandardStream {
  StandardStream() : stream(&buffer) { stream.setf(std::ios::unitbuf); }
  StandardErrorBuffer buffer;
  std::ostream stream;
};

}  // namespace

std::ostream& standard_error() {
  static StandardStream error;
  return error.stream;
}

}  // namespace anscbbs
