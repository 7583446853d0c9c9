#include "platform/terminal/terminal_sequences.h"

namespace anscbbs::terminal_sequence {

namespace {

std::string sgr_colour(int colour, int normal_base, int bright_base) {
  return std::to_string((colour < 8 ? normal_base : bright_base) + colour % 8);
}

}  // namespace

std::string colours(int background, int foreground) {
  return "\x1b[0;" + sgr_colour(background, 40, 100) + ";" + sgr_colour(foreground, 30, 90) + "m";
}

std::string move_to(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string cursor_up(std::size_t rows) {
  return rows == 0 ? "" : "\x1b[" + std::to_string(rows) + "A";
}

std::string cursor_right(std::size_t columns) {
  return columns == 0 ? "" : "\x1b[" + std::to_string(columns) + "C";
}

}  // namespace anscbbs::terminal_sequence
