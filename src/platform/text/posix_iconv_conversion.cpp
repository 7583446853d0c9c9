#include "platform/text/posix_iconv_conversion.h"

#include <cerrno>
#include <utility>

namespace anscbbs {

IconvConversion::IconvConversion(const char* from, const char* to)
    : descriptor_(iconv_open(to, from)) {}

IconvConversion::~IconvConversion() {
  if (usable()) iconv_close(descriptor_);
}

IconvConversion::IconvConversion(IconvConversion&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, invalid())) {}

IconvConversion& IconvConversion::operator=(IconvConversion&& other) noexcept {
  if (this != &other) {
    if (usable()) iconv_close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, invalid());
  }
  return *this;
}

bool IconvConversion::append_converted(std::string_view text, std::string& out) const {
  if (!usable()) return false;
  const std::size_t kept = out.size();
  // A conversion given up half way leaves its shift state behind; starting
  // from the initial state makes each call stand alone.
  iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
  // Converted through a buffer of fixed size, so that a long text costs no
  // room beyond what it is converted into.
  char buffer[1024];
  // iconv's input is not const, though it only reads it.
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  const auto failed = [&] {
    out.resize(kept);
    return false;
  };
  for (;;) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    // With all the input taken, the last call lets an encoding with shift
    // states add its closing sequence.
    const bool closing = in_left == 0;
    const std::size_t done = closing ? iconv(descriptor_, nullptr, nullptr, &to, &to_left)
                                     : iconv(descriptor_, &in, &in_left, &to, &to_left);
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return failed();
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (closing && done != static_cast<std::size_t>(-1)) return true;
  }
}

}  // namespace anscbbs
