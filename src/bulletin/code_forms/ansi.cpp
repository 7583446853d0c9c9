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

// Where a sequence left out whole goes on past what was read of it.
enum Open : int {
  none = 0,
  control_sequence,  // ESC [ and more than longest_escape_sequence bytes
  escape_sequence,   // ESC and intermediate bytes
  string,            // ESC ] (OSC), ESC P (DCS), ESC X (SOS), ESC ^ (PM), ESC _ (APC)
  string_escape,     // an ESC in such a string
};

constexpr char bel = '\x07';
constexpr char can = '\x18';  // CAN and SUB end any sequence, as terminals take them
constexpr char sub = '\x1a';

bool is_final_byte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool is_parameter_byte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate_byte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool opens_string(char c) { return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_'; }

// Whether c ends a control or escape sequence before it: a line end stays
// the line's end, though a terminal would carry it out inside the sequence.
bool ends_sequence_before(char c) { return c == escape || c == '\r' || c == '\n'; }

// ESC [ then anything to a final byte 40h-7Eh; the other C0 bytes among it
// belong to it, as terminals carry them out without ending the sequence
// (ESC [ 6 NUL n still asks for the cursor's place). Only ESC [ and
// parameter bytes before an "m" are an SGR.
code_forms::Reading read_control_sequence(std::string_view rest, unsigned char now) {
  using Kind = code_forms::Reading::Kind;
  const std::size_t held = std::min(rest.size(), CodeReader::longest_escape_sequence);
  bool parameters_only = true;
  for (std::size_t i = 2; i < held; ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    if (is_final_byte(c)) {
      if (c == 'm' && parameters_only) {
        return {Kind::code, i + 1, after_sgr(rest.substr(2, i - 2), now)};
      }
      return {Kind::code, i + 1};
    }
    if (ends_sequence_before(rest[i])) return {Kind::code, i};
    if (c == can || c == sub) return {Kind::code, i + 1};
    if (!is_parameter_byte(c)) parameters_only = false;
  }
  if (held == CodeReader::longest_escape_sequence) {
    return {.kind = Kind::code, .length = held, .open_sequence = Open::control_sequence};
  }
  return {Kind::more_needed, rest.size()};
}

code_forms::Reading read(std::string_view rest, unsigned char now) {
  using Kind = code_forms::Reading::Kind;
  if (rest[0] != escape) return {Kind::text};
  if (rest.size() < 2) return {Kind::more_needed};
  const auto second = static_cast<unsigned char>(rest[1]);
  if (second == '[') return read_control_sequence(rest, now);
  if (opens_string(rest[1]))
    return {.kind = Kind::code, .length = 2, .open_sequence = Open::string};
  if (is_intermediate_byte(second)) {
    return {.kind = Kind::code, .length = 2, .open_sequence = Open::escape_sequence};
  }
  if (second >= 0x30 && second <= 0x7E) return {Kind::code, 2};
  return {Kind::text};
}

std::size_t rest_of_sequence(std::string_view text, int& open) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto end_before = [&] {
      open = Open::none;
      return i;
    };
    const auto end_after = [&] {
      open = Open::none;
      return i + 1;
    };
    if (c == can || c == sub) return end_after();
    switch (open) {
      case Open::control_sequence:
        if (ends_sequence_before(text[i])) return end_before();
        if (is_final_byte(c)) return end_after();
        break;
      case Open::escape_sequence:
        if (ends_sequence_before(text[i])) return end_before();
        if (c >= 0x30 && c <= 0x7E) return end_after();
        break;
      case Open::string:
        if (c == bel) return end_after();
        if (c == escape) open = Open::string_escape;
        break;
      case Open::string_escape:
        // ESC \ ends the string; an ESC before anything else ends it and
        // begins a sequence of its own, left out as well.
        if (c == '\\' || (c >= 0x30 && c <= 0x7E && c != '[' && !opens_string(text[i]))) {
          return end_after();
        }
        if (c == '[') {
          open = Open::control_sequence;
        } else if (opens_string(text[i])) {
          open = Open::string;
        } else if (is_intermediate_byte(c)) {
          open = Open::escape_sequence;
        } else if (c != escape) {
          return end_before();
        }
        break;
      default:
        return end_before();
    }
  }
  return text.size();
}

// An escape byte of the text cannot be written so that the caller sees it.
std::optional<std::string> unwritable_text(std::string_view text, HighBytes) {
  const auto at = text.find(escape);
  if (at == std::string_view::npos) return std::nullopt;
  return "escape byte (1Bh) in the text at column " + code_forms::text_column(at) +
         ": an ANSI terminal takes what follows for a control sequence, not for text";
}

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

// ENiGMA takes "%" and two capital letters in an art file for an MCI code
// (core/ansi_escape_parser.js of enigma-bbs, parseMCI: /%([A-Z]{2})([0-9]{1,2})?.../)
// and shows blanks in its place (core/art.js: mciReplaceChar ' '), so
// "50%OFF" shows as "50   F".
std::optional<std::string> enigma_mci_code(std::string_view text, HighBytes high_bytes) {
  for (auto at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
    const std::string_view code = text.substr(at, 3);
    if (code.size() < 3 || !is_capital(code[1]) || !is_capital(code[2])) continue;
    return "MCI code " + quoted(code, high_bytes) + " in the text at column " +
           code_forms::text_column(at) +
           ": ENiGMA takes % and two capital letters in an art file for an MCI code and shows "
           "blanks for it";
  }
  return std::nullopt;
}

}  // namespace

const code_forms::FormRules code_forms::ansi_rules = {
    .append_code = append_code,
    .file_end_code = "\x1b[0m",
    .read = read,
    .rest_of_sequence = rest_of_sequence,
    .unwritable_text = unwritable_text,
    .package_code = enigma_mci_code,
};

}  // namespace anscbbs
