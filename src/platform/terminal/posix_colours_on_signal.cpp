/*
 * Splits one choice into two flags, which the signal handlers read when the program ends, stops or
 * resumes.
 */
#include "platform/terminal/colours_on_signal.h"
#include "platform/terminal/posix_terminal_state.h"

namespace anscbbs {

void set_colours_on_signal(ColoursOnSignal colours) {
  terminal_state::reset_colours = colours != ColoursOnSignal::untouched ? 1 : 0;
  terminal_state::restore_colours = colours == ColoursOnSignal::reset_and_restore ? 1 : 0;
}

}  // namespace anscbbs
