#pragma once

// The state the terminal's signal handlers share with the code that sets
// it: what to put back, and whether the terminal was resized. Internal to
// the platform's terminal files; each variable is defined in
// posix_terminal_state.cpp.

#include <termios.h>

#include <csignal>
#include <string_view>

namespace anscbbs::terminal_state {

// The user's settings, and the program's raw ones, while raw_active is set.
extern termios saved_settings;
extern termios raw_settings;
extern volatile sig_atomic_t raw_active;
// Reset the colours when a signal ends or stops the program; set the
// console's colours again when it continues.
extern volatile sig_atomic_t reset_colours;
extern volatile sig_atomic_t restore_colours;
// SIGWINCH came since the last take_resize(), and the pipe its notes go to.
extern volatile sig_atomic_t resized;
extern int resize_pipe[2];

// Leaving raw mode, on every path, drops what was typed and not yet read: the
// rest of a paste must not reach the shell as commands.
constexpr int leave_raw_mode = TCSAFLUSH;

// Writes the sequence to standard output from a signal handler.
void write_sequence(std::string_view sequence);

}  // namespace anscbbs::terminal_state
