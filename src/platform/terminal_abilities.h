#pragma once

namespace anscbbs {

// What standard output can show, decided once when the program starts and
// handed to whatever writes to it.
struct TerminalAbilities {
  bool is_terminal = false;  // standard output is a terminal
  bool colour = false;       // ...and NO_COLOR is unset or empty
};

TerminalAbilities detect_terminal_abilities();

}  // namespace anscbbs
