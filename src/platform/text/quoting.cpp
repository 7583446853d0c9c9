#include "platform/text/quoting.h"

#include <algorithm>

namespace anscbbs {

namespace {

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string escaped_byte(char c) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
}

std::string quoted(std::string_view text, HighBytes high_bytes) {
  std::string shown = "'";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool escaped = is_control(c) || (byte >= 0x80 && high_bytes == HighBytes::escaped);
    shown += escaped ? escaped_byte(c) : std::string(1, c);
  }
  return shown + "'";
}

std::string shown_name(std::string_view name) {
  return std::ranges::any_of(name, is_control) ? quoted(name) : std::string(name);
}

}  // namespace anscbbs
