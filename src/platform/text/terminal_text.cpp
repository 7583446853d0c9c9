#include "platform/text/terminal_text.h"

#include "platform/text/cp437.h"

namespace anscbbs {

void append_terminal_text(std::string_view text, CharacterSet characters, std::string& out) {
  switch (characters) {
    case CharacterSet::utf8:
      cp437::append_utf8(text, out);
      return;
    case CharacterSet::bytes:
      break;
  }
  out.append(text);
}

void append_control_byte_as_text(unsigned char byte, CharacterSet characters, std::string& out) {
  if (characters == CharacterSet::utf8) out += cp437::control_glyph(byte);
}

std::string terminal_text(std::string_view text, CharacterSet characters) {
  std::string out;
  out.reserve(text.size());
  append_terminal_text(text, characters, out);
  return out;
}

HighBytes quoted_high_bytes(CharacterSet characters) {
  return characters == CharacterSet::utf8 ? HighBytes::kept : HighBytes::escaped;
}

}  // namespace anscbbs
