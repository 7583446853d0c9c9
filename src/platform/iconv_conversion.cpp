#include "platform/iconv_conversion.h"

#include <cerrno>
#include <utility>
#include <vector>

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

std::optional<std::string> IconvConversion::convert(std::string_view text) const {
  if (!usable()) return std::nullopt;
  // A conversion given up half way leaves its shift state behind; starting
  // from the initial state makes each call stand alone.
  iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  // UTF-8 takes at most 4 bytes a character, and no single-byte source
  // character needs more.
  std::vector<char> buffer(text.size() * 4 + 4);
  // iconv's input is not const, though it only reads it.
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* to = buffer.data();
  std::size_t to_left = buffer.size();
  while (in_left > 0) {
    if (iconv(descriptor_, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) {
      if (errno != E2BIG) return std::nullopt;
      out.append(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
      to = buffer.data();
      to_left = buffer.size();
    }
  }
  // An encoding with shift states may owe a closing sequence.
  if (iconv(descriptor_, nullptr, nullptr, &to, &to_left) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  out.append(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
  return out;
}

}  // namespace anscbbs
