#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/key.h"

namespace anscbbs {

// Shows the line being typed on a terminal that cannot move its cursor: the
// cursor always stands at the line's end, characters are echoed as they are
// typed and each one taken away is erased with BS, blank, BS. Each call
// returns the bytes to write; it writes nothing itself.
class PlainLineEcho {
 public:
  // Whether the key can be carried out at the line's end without moving the
  // cursor back: characters, Tab, Backspace, Enter and Ctrl-C. Every other
  // key is to be refused with the bell.
  static bool takes(KeyKind kind);

  // The bytes that bring what is shown of the line to text.
  std::string redraw(std::string_view text);

 private:
  std::string shown_;
};

}  // namespace anscbbs
