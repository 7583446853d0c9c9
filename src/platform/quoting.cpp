#include "platform/quoting.h"

namespace anscbbs {

std::string escaped_byte(char c) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
}

std::string quoted(std::string_view text, HighBytes high_bytes) {
  std::string shown = "'";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || byte == 0x7F;
    const bool escaped = control || (byte >= 0x80 && high_bytes == HighBytes::escaped);
    shown += escaped ? escaped_byte(c) : std::string(1, c);
  }
  return shown + "'";
}

}  // namespace anscbbs
