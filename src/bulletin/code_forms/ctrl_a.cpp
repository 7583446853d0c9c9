// Synchronet's Ctrl-A attribute codes.

#include "bulletin/code_forms.h"
#include "bulletin/code_forms/form_rules.h"
#include "platform/pc_colours.h"

namespace anscbbs {

namespace {

constexpr char ctrl_a = '\x01';

// The foreground letters, by PC colour 0-7. The background digits number the
// colours as ECMA-48 does (ecma_order).
constexpr std::string_view letters = "KBGCRMYW";

// Ctrl-A N (normal: light grey on black, nothing bright or blinking), the
// foreground letter, Ctrl-A H for a bright one, the background digit, and
// Ctrl-A I for a bright (blinking) background.
void append_code(unsigned char attribute, std::string& out) {
  const int background = attribute >> 4;
  const int foreground = attribute & 0x0F;
  const auto code = [&](char operand) {
    out += ctrl_a;
    out += operand;
  };
  code('N');
  code(letters[static_cast<std::size_t>(foreground % 8)]);
  if (foreground >= 8) code('H');
  code(static_cast<char>('0' + ecma_order[background % 8]));
  if (background >= 8) code('I');
}

code_forms::Reading read(std::string_view rest, unsigned char now) {
  using Kind = code_forms::Reading::Kind;
  if (rest[0] != ctrl_a) return {Kind::text};
  if (rest.size() < 2) return {Kind::more_needed};
  const char operand = rest[1] >= 'a' && rest[1] <= 'z' ? static_cast<char>(rest[1] - 32) : rest[1];
  int attribute = now;
  if (const auto letter = letters.find(operand); letter != std::string_view::npos) {
    attribute = (now & 0xF8) | static_cast<int>(letter);
  } else if (operand >= '0' && operand <= '7') {
    attribute = (now & 0x8F) | ecma_order[operand - '0'] << 4;
  } else if (operand == 'H') {
    attribute = now | 0x08;
  } else if (operand == 'I') {
    attribute = now | 0x80;
  } else if (operand == 'N') {
    attribute = 0x07;
  } else if (operand == 'A') {
    return {Kind::code, 2, std::nullopt, true};
  } else {
    return {Kind::code, 2};
  }
  return {Kind::code, 2, static_cast<unsigned char>(attribute)};
}

}  // namespace

// A Ctrl-A byte of the text is written as Ctrl-A A, "send an actual Ctrl-A
// character", so the form can write any text.
const code_forms::FormRules code_forms::ctrl_a_rules = {
    .append_code = append_code,
    .file_end_code = "\x01N",
    .code_byte_in_text = ctrl_a,
    .code_byte_written = "\001A",
    .read = read,
};

}  // namespace anscbbs
