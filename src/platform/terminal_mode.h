#pragma once

namespace anscbbs::terminal_mode {

// Handlers that put the terminal back as the user had it (its settings, its
// colours) before a signal takes its usual effect: every signal that ends the
// program by default, and SIGTSTP and SIGCONT. A signal ignored when the
// program starts stays ignored. Installed once, at program start, and only
// when standard input or output is a terminal: without one there is nothing
// to put back, and each signal's own effect is the same.
void install_signal_handlers();

// A descriptor that turns readable when the terminal has changed its size
// (SIGWINCH) since the last take_resize(); -1 when none could be made.
int resize_descriptor();
// Whether the terminal has changed its size since the last call.
bool take_resize();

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
