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

// The text as the writer leaves it around its bars: @X00 is written as
// nothing, so a bar and what follows the @X00 come together ("|@X0012").
struct Written {
  explicit Written(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (attribute_code_at(text.substr(i)) == saving_code) {
        i += 3;
        continue;
      }
      bytes += text[i];
      index.push_back(i);
    }
  }
  std::string bytes;
  std::vector<std::size_t> index;  // of each of its bytes in the text
};

std::string pipe_code_at(const Written& written, std::size_t bar, std::size_t length,
                         HighBytes high_bytes) {
  return "pipe code " + quoted(written.bytes.substr(bar, length), high_bytes) +
         " in the text at column " + code_forms::text_column(written.index[bar]);
}

// A bar and two digits of the text have no way to be written as text; they
// are warned of whatever the number, |32-|99 too, which the reader above
// shows as text.
std::optional<std::string> unwritable_text(std::string_view text, HighBytes high_bytes) {
  const Written written(text);
  for (auto bar = written.bytes.find('|'); bar != std::string::npos;
       bar = written.bytes.find('|', bar + 1)) {
    const std::string_view digits = std::string_view(written.bytes).substr(bar + 1, 2);
    if (digits.size() < 2 || !all_ascii_digits(digits)) continue;
    return pipe_code_at(written, bar, 3, high_bytes) +
           ": a BBS that reads pipe codes takes it for a colour and does not show it";
  }
  return std::nullopt;
}

// The first characters of Mystic's display codes: a bar and two characters,
// read in TBBSIO.OutFile and TBBSIO.ParseMCI (mystic/bbs_io.pas of Mystic
// 1.10), which shows nothing or a value for any code whose first character
// has a case there ("|CL" clears the screen, "|PI" is a bar), the second
// one whatever it is; "|!" takes a digit after it.
constexpr std::string_view mystic_code_starts = "!$&012ABCDFHIKLMNOPQRSTUVX[";

// The codes of the pipe-code packages that the form's own are not: WWIV
// (common/output.cpp of WWIV, Output::outstr) reads a bar and one digit as a
// colour, "|@" and a letter as a macro, "|#" and a digit as a colour, "|["
// and "|{" as cursor moves and expressions; Mystic its display codes.
std::optional<std::string> package_code(std::string_view text, HighBytes high_bytes) {
  const Written written(text);
  const std::string_view bytes = written.bytes;
  for (auto bar = bytes.find('|'); bar != std::string_view::npos; bar = bytes.find('|', bar + 1)) {
    if (bar + 1 == bytes.size()) break;
    const char first = bytes[bar + 1];
    const bool has_second = bar + 2 < bytes.size();
    const bool second_digit = has_second && is_ascii_digit(bytes[bar + 2]);
    if (is_ascii_digit(first)) {
      if (second_digit) continue;  // a colour of every package: unwritable_text
      return pipe_code_at(written, bar, 2, high_bytes) +
             ": WWIV takes a bar and one digit for a colour and does not show it";
    }
    if (first == '@' || first == '#' || first == '[' || first == '{') {
      return pipe_code_at(written, bar, 2, high_bytes) +
             ": WWIV takes it for one of its codes (|@ macros, |# colours, |[ cursor moves, "
             "|{ expressions) and does not show it";
    }
    if (has_second && mystic_code_starts.find(first) != std::string_view::npos &&
        (first != '!' || second_digit)) {
      return pipe_code_at(written, bar, 3, high_bytes) +
             ": Mystic takes a bar and two characters for one of its display codes and does not "
             "show them";
    }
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
    .package_code = package_code,
};

}  // namespace anscbbs
