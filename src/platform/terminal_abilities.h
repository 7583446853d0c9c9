#pragma once

namespace anscbbs {

// How text reaches the terminal: the program's text is CP437, the terminal's
// is the locale's.
enum class CharacterSet {
  bytes,  // the C or POSIX locale, or a single-byte one: every byte as it is
  utf8,   // CP437's bytes 80h-FFh shown as their characters in UTF-8, and typed UTF-8 taken back
};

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

// The terminal's character set, which is the locale's (LC_ALL, LC_CTYPE,
// LANG): looked up at the first call, which also sets the C library's
// character type from the locale, and the same from then on. A run that shows
// no text (a bulletin run, as a rule) never loads the locale.
CharacterSet locale_character_set();

}  // namespace anscbbs
