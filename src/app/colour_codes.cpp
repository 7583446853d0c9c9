#include "app/colour_codes.h"

#include <optional>

#include "platform/terminal_sequences.h"

namespace anscbbs {

namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The PC palette numbers red and blue the other way round from ECMA-48 (PC 1 is
// blue, SGR 31 is red); both put the bright colours after the normal eight.
int ecma_colour(int pc_colour) {
  static constexpr int ecma_order[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (pc_colour & 8) | ecma_order[pc_colour % 8];
}

std::string colour_change(int background, int foreground) {
  return terminal_sequence::colours(ecma_colour(background), ecma_colour(foreground));
}

}  // namespace

std::string render_colour_codes(std::string_view text, Colours colours) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  // The colour in force, whether the terminal shows it yet, and whether the
  // terminal shows any colour of ours. A line end drops the colour on the
  // terminal, so that a scrolled-in line or the shell prompt is not painted;
  // the next text of the following line takes it up again, as the BBS carries
  // a colour from line to line.
  std::string current;
  bool current_shown = false;
  bool coloured = false;

  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, 2) == "@X" && i + 3 < text.size()) {
      const auto background = hex_digit(text[i + 2]);
      const auto foreground = hex_digit(text[i + 3]);
      if (background && foreground) {
        if (colours == Colours::shown) {
          current = colour_change(*background, *foreground);
          current_shown = false;
        }
        i += 4;
        continue;
      }
    }
    const bool crlf = text.substr(i, 2) == "\r\n";
    if (crlf || text[i] == '\n') {
      if (coloured) out += terminal_sequence::reset_colours;
      coloured = current_shown = false;
      out += '\n';
      i += crlf ? 2 : 1;
      continue;
    }
    if (!current_shown && !current.empty()) {
      out += current;
      coloured = current_shown = true;
    }
    out += text[i];
    ++i;
  }
  if (coloured) out += terminal_sequence::reset_colours;
  return out;
}

}  // namespace anscbbs
