#pragma once

namespace anscbbs {

// What may be sent to standard output besides text, line ends and the bell.
enum class TerminalControl {
  none,  // nothing: a pipe or a file, TERM unset, or a terminal that cannot move its cursor
  full,  // colours, clearing and cursor moves (platform/terminal_sequences.h)
};

// What standard output can show, decided once when the program starts and
// handed to whatever writes to it.
struct TerminalAbilities {
  bool is_terminal = false;  // standard output is a terminal
  TerminalControl control = TerminalControl::none;
  bool colour = false;  // full control, a terminal with colours, and NO_COLOR unset or empty
};

TerminalAbilities detect_terminal_abilities();

}  // namespace anscbbs
