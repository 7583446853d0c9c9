// "@X" and two upper-case hexadecimal digits, background then foreground:
// the codes of PCBoard and IcyBoard, and the form the bulletin's lines are
// laid out in before they are written in any other.

#include "bulletin/code_forms.h"
#include "bulletin/code_forms/form_rules.h"
#include "platform/ascii_digits.h"

namespace anscbbs {

namespace {

std::optional<int> upper_hex_digit(char c) {
  if (is_ascii_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

void append_code(unsigned char attribute, std::string& out) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out += "@X";
  out += hex[attribute >> 4];
  out += hex[attribute & 0x0F];
}

// @X00 keeps the attribute in force aside and shows nothing, @XFF brings the
// kept one back: Synchronet reads them so (src/sbbs3/putmsg.cpp, "@X00 saves
// the current color and @XFF restores that saved color"), and IcyBoard keeps
// the colour aside on @X00 (icy_board_engine/src/icy_board/state/mod.rs).
code_forms::Reading read(std::string_view rest, unsigned char) {
  using Kind = code_forms::Reading::Kind;
  using Saved = code_forms::Reading::Saved;
  if (rest[0] != '@') return {Kind::text};
  if (rest.size() < 4) {
    return {rest.size() == 1 || rest[1] == 'X' ? Kind::more_needed : Kind::text};
  }
  const auto attribute = attribute_code_at(rest);
  if (!attribute) return {Kind::text};
  if (*attribute == saving_code) return {.kind = Kind::code, .length = 4, .saved = Saved::save};
  if (*attribute == restoring_code) {
    return {.kind = Kind::code, .length = 4, .saved = Saved::restore};
  }
  return {Kind::code, 4, attribute};
}

}  // namespace

std::optional<unsigned char> attribute_code_at(std::string_view text) {
  if (text.size() < 4 || text[0] != '@' || text[1] != 'X') return std::nullopt;
  const auto background = upper_hex_digit(text[2]);
  const auto foreground = upper_hex_digit(text[3]);
  if (!background || !foreground) return std::nullopt;
  return static_cast<unsigned char>(*background * 16 + *foreground);
}

std::optional<std::string> at_x_code_warning(std::string_view text, HighBytes high_bytes) {
  for (auto code = text.find("@X"); code != std::string_view::npos;
       code = text.find("@X", code + 2)) {
    if (attribute_code_at(text.substr(code))) continue;
    return "colour code " + quoted(text.substr(code, 4), high_bytes) + " at column " +
           code_forms::text_column(code) +
           " is not @X and two upper-case hexadecimal digits: the BBS shows it as text";
  }
  return std::nullopt;
}

namespace {

bool is_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// IcyBoard reads "@X" or "@x" and two hexadecimal digits of either case as a
// colour (crates/icy_board_engine/src/icy_board/state/mod.rs of IcyBoard:
// 'X' or 'x' after "@", then two is_ascii_hexdigit), where PCBoard and
// Synchronet show the text.
std::optional<std::string> icyboard_code(std::string_view text, HighBytes high_bytes) {
  for (auto at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    const std::string_view code = text.substr(at, 4);
    if (code.size() < 4 || (code[1] != 'X' && code[1] != 'x') || !is_hex_digit(code[2]) ||
        !is_hex_digit(code[3]) || attribute_code_at(code)) {
      continue;
    }
    return "colour code " + quoted(code, high_bytes) + " at column " + code_forms::text_column(at) +
           ": IcyBoard takes @X or @x and two hexadecimal digits of either case for a colour "
           "and does not show it";
  }
  return std::nullopt;
}

}  // namespace

// The lines are laid out in these codes, so the writer writes their text as it
// stands, and the check of an "@X" that is no code is every form's.
const code_forms::FormRules code_forms::at_x_rules = {
    .append_code = append_code,
    .read = read,
    .package_code = icyboard_code,
};

}  // namespace anscbbs
