#pragma once

namespace anscbbs::terminal_mode {

// Handlers for SIGINT, SIGTERM, SIGHUP, SIGTSTP and SIGCONT that put the
// terminal back as the user had it (its settings, its colours) before the
// signal takes its usual effect. Installed once, at program start.
void install_signal_handlers();

// What a signal does to the colours the program has set on the terminal.
enum class ColoursOnSignal {
  untouched,          // none are set
  reset,              // reset them when a signal ends or stops the program
  reset_and_restore,  // also set the console's yellow on blue again when it continues
};
void set_colours_on_signal(ColoursOnSignal colours);

// Standard input in non-canonical, no-echo mode, with Ctrl-C and Ctrl-Z
// arriving as bytes, for as long as the object lives. Does nothing when
// standard input is not a terminal.
class RawInput {
 public:
  RawInput();
  ~RawInput();
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;
};

}  // namespace anscbbs::terminal_mode
