#pragma once

namespace anscbbs {

// A key as the line editor and the key waits see it, whatever bytes the
// terminal sent for it.
enum class KeyKind {
  character,  // a printable byte (or any byte 80h-FFh), in Key::byte
  enter,
  backspace,
  del,
  left,
  right,
  ctrl_left,
  ctrl_right,
  home,
  end,
  ctrl_end,
  insert,
  escape,  // a lone Esc
  tab,
  interrupt,  // Ctrl-C
  other,      // Up, Down, function keys, other control keys and unknown sequences
  resized,    // not typed: the terminal has changed its size
};

struct Key {
  KeyKind kind;
  unsigned char byte = 0;  // the character, for KeyKind::character

  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace anscbbs
