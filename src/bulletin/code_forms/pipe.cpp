// Renegade-style pipe codes, "|00"-"|31" (Mystic, WWIV, ENiGMA, Synchronet).

#include "bulletin/code_forms.h"
#include "bulletin/code_forms/form_rules.h"
#include "platform/ascii_digits.h"

namespace anscbbs {

namespace {

void append_two_digits(int number, std::string& out) {
  out += static_cast<char>('0' + number / 10);
  out += static_cast<char>('0' + number % 10);
}

// Foreground |00-|15, background |16-|23, and |24-|31 for the bright (or
// blinking) backgrounds 8-F.
void append_code(unsigned char attribute, std::string& out) {
  out += '|';
  append_two_digits(attribute & 0x0F, out);
  out += '|';
  append_two_digits(16 + (attribute >> 4), out);
}

code_forms::Reading read(std::string_view rest, unsigned char now) {
  using Kind = code_forms::Reading::Kind;
  if (rest[0] != '|') return {Kind::text};
  if (rest.size() < 3) {
    return {rest.size() == 1 || is_ascii_digit(rest[1]) ? Kind::more_needed : Kind::text};
  }
  if (!all_ascii_digits(rest.substr(1, 2))) return {Kind::text};
  const int number = two_digit_number(rest.substr(1, 2));
  if (number < 16) return {Kind::code, 3, static_cast<unsigned char>((now & 0xF0) | number)};
  if (number < 32) {
    return {Kind::code, 3, static_cast<unsigned char>((number - 16) << 4 | (now & 0x0F))};
  }
  return {Kind::text};
}

// A bar and two digits of the text have no way to be written as text; they
// are warned of whatever the number, |32-|99 too, which the reader above
// shows as text.
std::optional<std::string> unwritable_text(std::string_view text, HighBytes high_bytes) {
  for (auto bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', bar + 1)) {
    const std::string_view digits = text.substr(bar + 1, 2);
    if (digits.size() < 2 || !all_ascii_digits(digits)) continue;
    return "pipe code " + quoted(text.substr(bar, 3), high_bytes) + " in the text at column " +
           code_forms::text_column(bar) +
           ": a BBS that reads pipe codes takes it for a colour and does not show it";
  }
  return std::nullopt;
}

}  // namespace

const code_forms::FormRules code_forms::pipe_rules = {
    .append_code = append_code,
    .file_end_code = "|07",
    .read = read,
    .unwritable_text = unwritable_text,
};

}  // namespace anscbbs
