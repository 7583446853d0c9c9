#pragma once

#include <string_view>

#include "platform/terminal/terminal_abilities.h"

namespace anscbbs {

// The text console the program writes its messages to: yellow on blue,
// 80 columns in the old system's terms. Each write is one piece of text: on
// a terminal, a piece that does not fit in the rest of the current line
// starts on the next one unless the cursor is in column 1.
class Console {
 public:
  virtual ~Console() = default;

  // Yellow on blue, the screen cleared, the cursor at row 1, column 1.
  virtual void set_up() = 0;
  virtual void write(std::string_view text) = 0;
  // Bytes that place the cursor themselves (a redrawn entry line), written
  // as they are; they leave the cursor in column_after, counted from 1.
  virtual void draw(std::string_view bytes, int column_after) = 0;
  virtual void end_line() = 0;
  // Rows and columns counted from 1.
  virtual void move_to(int row, int column) = 0;
  virtual void bell() = 0;
  virtual int rows() const = 0;
  virtual int columns() const = 0;
  // Whether standard output is a terminal.
  virtual bool is_terminal() const = 0;
  // Whether it can move its cursor: without, set_up and move_to do nothing,
  // and only text, line ends and the bell reach it.
  virtual TerminalControl control() const = 0;
  // After the program's last output: the shell goes on in its own colours.
  virtual void finish() = 0;
};

}  // namespace anscbbs
