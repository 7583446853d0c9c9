#include "app/mode.h"

namespace anscbbs {

Mode choose_mode(const CommandTail& tail) {
  if (tail.text == "ADD") return Mode::add;
  if (tail.text.empty()) return Mode::usage;
  return Mode::bulletin;
}

}  // namespace anscbbs
