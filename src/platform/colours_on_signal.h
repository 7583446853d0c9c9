#pragma once

namespace anscbbs::terminal_mode {

// What a signal does to the colours the program has set on the terminal.
enum class ColoursOnSignal {
  untouched,          // none are set
  reset,              // reset them when a signal ends or stops the program
  reset_and_restore,  // also set the console's yellow on blue again when it continues
};
void set_colours_on_signal(ColoursOnSignal colours);

}  // namespace anscbbs::terminal_mode
