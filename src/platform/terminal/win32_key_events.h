#pragma once

#include <optional>

#include "platform/terminal/key.h"

namespace anscbbs {

// What the keyboard takes from a console's KEY_EVENT_RECORD, so that its
// translation into the program's keys can be had without a console.
struct ConsoleKeyEvent {
  bool key_down = true;
  unsigned short virtual_key = 0;  // VK_LEFT, VK_RETURN, ...
  wchar_t character = 0;           // the UTF-16 unit typed, 0 for none
  unsigned long control_keys = 0;  // LEFT_CTRL_PRESSED, ...
};

// The key one event is, as the line editor takes keys from a terminal on
// POSIX: the editing keys by their virtual key, with Ctrl for Ctrl-Left,
// Ctrl-Right and Ctrl-End; Up, Down, the function keys and the other control
// keys KeyKind::other; a typed character its CP437 byte, KeyKind::other
// when CP437 lacks it (no best fit: ā is not a). Nothing for a key's release
// (but the Alt release that ends a character typed by its number), a
// modifier alone, or the second half of a pair of surrogates (the first
// is the character's one KeyKind::other).
std::optional<Key> key_of_console_event(const ConsoleKeyEvent& event);

// The console's input mode for raw keys, from the user's: no line input, no
// echo, no processed input (Ctrl-C arrives as a key), no sequences for the
// keys (they come as events), window events on (resizes).
unsigned long raw_console_input_mode(unsigned long user_mode);

}  // namespace anscbbs
