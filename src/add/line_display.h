#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace anscbbs {

// Draws the line being typed on a terminal of a given width, over as many
// rows as it needs. Each call returns the bytes that bring the screen from
// what was drawn last to the new state; it writes nothing itself.
class LineDisplay {
 public:
  // Cursor up and right and erase below (platform/terminal_sequences.h), CR and LF.
  explicit LineDisplay(std::size_t width) : width_(width == 0 ? 1 : width) {}

  // The line redrawn from its first column with the cursor placed.
  std::string redraw(std::string_view text, std::size_t cursor);

  // The line redrawn in place for a terminal now width columns wide, whose
  // rows kept their places and were cut or widened, not reflowed (xterm, the
  // Linux console).
  std::string resize(std::size_t width, std::string_view text, std::size_t cursor);

  // The cursor taken past the end of the line and to column 1 of the next row.
  std::string finish(std::string_view text);

  // The cursor taken to just behind the last character of the line.
  std::string move_to_end(std::string_view text);

  // The column, from 1, that the bytes of the last call leave the cursor in.
  int column() const { return static_cast<int>(column_); }

 private:
  // Up to the line's first row, then to column 1.
  std::string to_line_start() const;

  std::size_t width_;
  std::size_t cursor_row_ = 0;  // the row of the line the terminal's cursor is on
  bool wrapped_past_end_ = false;
  std::size_t column_ = 1;
};

}  // namespace anscbbs
