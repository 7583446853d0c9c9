// Renegade-style pipe codes, "|00"-"|23" (Mystic, WWIV, ENiGMA, Synchronet).

#include <vector>

#include "bulletin/code_forms.h"
#include "bulletin/code_forms/form_rules.h"
#include "platform/ascii_digits.h"

namespace anscbbs {

namespace {

void append_two_digits(int number, std::string& out) {
  out += static_cast<char>('0' + number / 10);
  out += static_cast<char>('0' + number % 10);
}

// Foreground |00-|15 and background |16-|23. A bright (or blinking)
// background 8-F is written as its dark colour: Mystic's display codes end
// at |23, and Mystic leaves |24-|29 out and shows |30 and |31 as text, though
// WWIV reads all of |24-|31 as the bright backgrounds.
void append_code(unsigned char attribute, std::string& out) {
  out += '|';
  append_two_digits(attribute & 0x0F, out);
  out += '|';
  append_two_digits(16 + ((attribute >> 4) & 0x07), out);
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
// shows as text. @X00 is written as nothing, so a bar and digits with @X00
// between them ("|@X0012") are one too.
std::optional<std::string> unwritable_text(std::string_view text, HighBytes high_bytes) {
  std::string written;              // the text as the writer leaves it, @X00 taken out
  std::vector<std::size_t> column;  // of each of its bytes in the text
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (attribute_code_at(text.substr(i)) == saving_code) {
      i += 3;
      continue;
    }
    written += text[i];
    column.push_back(i);
  }
  for (auto bar = written.find('|'); bar != std::string::npos; bar = written.find('|', bar + 1)) {
    const std::string_view digits = std::string_view(written).substr(bar + 1, 2);
    if (digits.size() < 2 || !all_ascii_digits(digits)) continue;
    return "pipe code " + quoted(written.substr(bar, 3), high_bytes) + " in the text at column " +
           code_forms::text_column(column[bar]) +
           ": a BBS that reads pipe codes takes it for a colour and does not show it";
  }
  return std::nullopt;
}

}  // namespace

const code_forms::FormRules code_forms::pipe_rules = {
    .append_code = append_code,
    // The foreground and the background both, as an occasion line's own
    // background code may be in force.
    .file_end_code = "|07|16",
    .read = read,
    .unwritable_text = unwritable_text,
};

}  // namespace anscbbs
