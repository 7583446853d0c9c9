#pragma once

// What the console's control handler puts back, shared with the code that
// changes it. The handler runs on a thread of its own, so each is atomic.
// Internal to the terminal's Windows bodies.

#include <atomic>

namespace anscbbs::console_state {

// The input mode as the user had it, while raw input is on.
extern std::atomic<unsigned long> saved_input_mode;
extern std::atomic<bool> raw_active;
// The output mode as the user had it, once the program has changed it.
extern std::atomic<unsigned long> saved_output_mode;
extern std::atomic<bool> output_mode_changed;
// Reset the colours when the program is ended from the console.
extern std::atomic<bool> reset_colours;

// Puts the console back as the user had it: the input mode (what was typed
// ahead dropped), the colours, the output mode. Safe from the handler's
// thread and at exit; each part is done once.
void restore_console();

}  // namespace anscbbs::console_state
