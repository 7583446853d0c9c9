#include "platform/terminal/colours_on_signal.h"
#include "platform/terminal/win32_console_state.h"

namespace anscbbs {

// Windows stops no program to continue it later: the colours are only reset.
void set_colours_on_signal(ColoursOnSignal colours) {
  console_state::reset_colours = colours != ColoursOnSignal::untouched;
}

}  // namespace anscbbs
