#include "add/line_display.h"

#include "platform/terminal/terminal_sequences.h"

namespace anscbbs {

using terminal_sequence::cursor_right;
using terminal_sequence::cursor_up;

std::string LineDisplay::to_line_start() const { return cursor_up(cursor_row_) + "\r"; }

std::string LineDisplay::redraw(std::string_view text, std::size_t cursor) {
  std::string out = to_line_start();
  out += terminal_sequence::erase_below;
  out += text;
  // A line that fills its last row exactly leaves the terminal waiting to
  // wrap; a line feed makes the wrap happen so the next positions are known.
  std::size_t end_row;
  if (!text.empty() && text.size() % width_ == 0) {
    if (cursor == text.size()) {
      out += "\n";
      end_row = text.size() / width_;
    } else {
      end_row = text.size() / width_ - 1;
    }
  } else {
    end_row = text.size() / width_;
  }
  const std::size_t row = cursor / width_;
  out += cursor_up(end_row - row);
  out += "\r";
  out += cursor_right(cursor % width_);
  cursor_row_ = row;
  column_ = cursor % width_ + 1;
  wrapped_past_end_ = cursor == text.size() && !text.empty() && text.size() % width_ == 0;
  return out;
}

std::string LineDisplay::resize(std::size_t width, std::string_view text, std::size_t cursor) {
  // The cursor is still on the row it was on, counted from the line's first
  // row as before; only the rows below it are drawn anew.
  width_ = width == 0 ? 1 : width;
  return redraw(text, cursor);
}

std::string LineDisplay::move_to_end(std::string_view text) {
  // Redrawing with the cursor at the end lands exactly behind the last character.
  return redraw(text, text.size());
}

std::string LineDisplay::finish(std::string_view text) {
  std::string out = move_to_end(text);
  if (!wrapped_past_end_) out += "\n";
  cursor_row_ = 0;
  wrapped_past_end_ = false;
  column_ = 1;
  return out;
}

}  // namespace anscbbs
