#pragma once

#include <cstddef>

namespace anscbbs {

// Where the console puts a piece of text: one that does not fit in the rest
// of the current line starts on the next line, unless the cursor is in
// column 1. Columns count from 1; a line filled to its last column leaves the
// cursor at width + 1, and a piece longer than a line wraps as the terminal
// wraps it.
struct PiecePlacement {
  bool on_next_line;
  int column_after;
};

PiecePlacement place_piece(int column, int width, std::size_t length);

}  // namespace anscbbs
