// ECMA-48 SGR sequences, as every BBS package shows an ANSI display file.

#include <algorithm>

#include "bulletin/code_forms.h"
#include "bulletin/code_forms/form_rules.h"
#include "platform/ascii_digits.h"
#include "platform/pc_colours.h"

namespace anscbbs {

namespace {

constexpr char escape = '\x1b';

// ESC [ 0 ; ... m: bold for a bright foreground and blink for a bright
// background, as DOS-era terminals and ANSI display files read them.
void append_code(unsigned char attribute, std::string& out) {
  const int background = attribute >> 4;
  const int foreground = attribute & 0x0F;
  out += "\x1b[0;";
  if (foreground >= 8) out += "1;";
  if (background >= 8) out += "5;";
  out += '3';
  out += static_cast<char>('0' + ecma_order[foreground % 8]);
  out += ";4";
  out += static_cast<char>('0' + ecma_order[background % 8]);
  out += 'm';
}

// The attribute after the SGR parameters of ESC [ parameters m.
unsigned char after_sgr(std::string_view parameters, unsigned char attribute) {
  int foreground = attribute & 0x0F;
  int background = attribute >> 4;
  std::size_t i = 0;
  for (;;) {
    const std::size_t end = std::min(parameters.find(';', i), parameters.size());
    int number = 0;
    for (std::size_t j = i; j < end; ++j) {
      if (!is_ascii_digit(parameters[j])) {
        number = -1;  // not a parameter of colour
        break;
      }
      number = std::min(number * 10 + (parameters[j] - '0'), 1000);
    }
    if (number == 0) {
      foreground = 7;
      background = 0;
    } else if (number == 1) {
      foreground |= 8;
    } else if (number == 5) {
      background |= 8;
    } else if (number == 22) {
      foreground &= 7;
    } else if (number == 25) {
      background &= 7;
    } else if (number >= 30 && number <= 37) {
      foreground = (foreground & 8) | ecma_order[number - 30];
    } else if (number == 39) {
      foreground = (foreground & 8) | 7;
    } else if (number >= 40 && number <= 47) {
      background = (background & 8) | ecma_order[number - 40];
    } else if (number == 49) {
      background &= 8;
    }
    if (end == parameters.size()) break;
    i = end + 1;
  }
  return static_cast<unsigned char>(background << 4 | foreground);
}

code_forms::Reading read(std::string_view rest, unsigned char now) {
  using Kind = code_forms::Reading::Kind;
  if (rest[0] != escape) return {Kind::text};
  if (rest.size() < 2) return {Kind::more_needed};
  if (rest[1] != '[') return {Kind::text};
  // ESC [, parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, a final byte 40h-7Eh.
  std::size_t i = 2;
  while (i < rest.size() && rest[i] >= 0x30 && rest[i] <= 0x3F) ++i;
  const std::size_t parameters_end = i;
  while (i < rest.size() && rest[i] >= 0x20 && rest[i] <= 0x2F) ++i;
  if (i >= CodeReader::longest_escape_sequence) return {Kind::text};
  if (i == rest.size()) return {Kind::more_needed};
  if (rest[i] < 0x40 || rest[i] > 0x7E) return {Kind::text};
  if (rest[i] == 'm' && parameters_end == i) {
    return {Kind::code, i + 1, after_sgr(rest.substr(2, i - 2), now)};
  }
  return {Kind::code, i + 1};
}

// An escape byte of the text cannot be written so that the caller sees it.
std::optional<std::string> unwritable_text(std::string_view text, HighBytes) {
  const auto at = text.find(escape);
  if (at == std::string_view::npos) return std::nullopt;
  return "escape byte (1Bh) in the text at column " + code_forms::text_column(at) +
         ": an ANSI terminal takes what follows for a control sequence, not for text";
}

}  // namespace

const code_forms::FormRules code_forms::ansi_rules = {
    .append_code = append_code,
    .file_end_code = "\x1b[0m",
    .read = read,
    .unwritable_text = unwritable_text,
};

}  // namespace anscbbs
