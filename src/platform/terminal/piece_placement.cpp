/*
 * Computes the line break and resulting column from its arguments alone, keeping no state between
 * calls.
 */
#include "platform/terminal/piece_placement.h"

#include <algorithm>

namespace anscbbs {

PiecePlacement place_piece(int column, int width, std::size_t length) {
  width = std::max(width, 1);
  column = std::clamp(column, 1, width + 1);
  const auto room = static_cast<std::size_t>(width - column + 1);
  const bool on_next_line = column > 1 && length > room;
  if (length == 0) return {false, column};
  const std::size_t start = on_next_line ? 0 : static_cast<std::size_t>(column - 1);
  const std::size_t end = start + length;
  // Counting from end - 1 keeps a full line at its end: width 80, end 80 gives column_after 81,
  // not 1.
  const auto last_row = static_cast<int>((end - 1) % static_cast<std::size_t>(width)) + 1;
  return {on_next_line, last_row + 1};
}

}  // namespace anscbbs
