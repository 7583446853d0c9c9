#include "platform/text/utf8_character.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/text/cp437.h"
#include "platform/text/quoting.h"

namespace anscbbs {

namespace {

constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of one whole UTF-8 character, nothing for an overlong form,
// a surrogate or a value past U+10FFFF (RFC 3629).
std::optional<std::uint32_t> code_point(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::uint32_t value = 0;
  std::uint32_t least = 0;
  if (bytes.size() == 2 && lead >= 0xC2 && lead <= 0xDF) {
    value = lead & 0x1Fu;
    least = 0x80;
  } else if (bytes.size() == 3 && lead >= 0xE0 && lead <= 0xEF) {
    value = lead & 0x0Fu;
    least = 0x800;
  } else if (bytes.size() == 4 && lead >= 0xF0 && lead <= 0xF4) {
    value = lead & 0x07u;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  for (const char c : bytes.substr(1)) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_continuation(byte)) return std::nullopt;
    value = (value << 6) | (byte & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

Utf8Character::Result Utf8Character::feed(unsigned char byte) {
  if (length_ == 0) {
    // The lead byte tells the length (RFC 3629); C0h, C1h and F5h-FFh begin
    // no character, and a continuation byte here has lost its lead.
    if (byte >= 0xC2 && byte <= 0xDF) {
      size_ = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      size_ = 3;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      size_ = 4;
    } else {
      bytes_[0] = static_cast<char>(byte);
      return refuse(Outcome::broken, 1);
    }
    bytes_[0] = static_cast<char>(byte);
    length_ = 1;
    return {Outcome::unfinished};
  }
  if (!is_continuation(byte)) {
    const std::size_t came = length_;
    length_ = 0;
    return refuse(Outcome::broken_off, came);
  }
  bytes_[length_++] = static_cast<char>(byte);
  if (length_ < size_) return {Outcome::unfinished};
  length_ = 0;
  const std::string_view character(bytes_.data(), size_);
  if (!code_point(character)) return refuse(Outcome::broken, size_);
  if (const auto cp437 = cp437::from_utf8(character)) return {Outcome::cp437, *cp437};
  return refuse(Outcome::lacking, size_);
}

Utf8Character::Result Utf8Character::refuse(Outcome outcome, std::size_t length) {
  refused_length_ = length;
  return {outcome};
}

std::string refused_character_name(std::string_view bytes) {
  if (const auto value = code_point(bytes)) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*value));
    return name;
  }
  std::string name;
  for (const char c : bytes) name += escaped_byte(c);
  return name;
}

}  // namespace anscbbs
