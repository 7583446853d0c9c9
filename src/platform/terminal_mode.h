#pragma once

namespace anscbbs::terminal_mode {

// Handlers for SIGINT, SIGTERM, SIGHUP, SIGTSTP and SIGCONT that put the
// terminal back as the user had it (its settings, its colours) before the
// signal takes its usual effect. Installed once, at program start.
void install_signal_handlers();

// Whether a signal must also reset the colours the console has set.
void reset_attributes_on_signal(bool on);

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
