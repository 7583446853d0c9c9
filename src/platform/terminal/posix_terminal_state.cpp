#include "platform/terminal/posix_terminal_state.h"

#include <unistd.h>

namespace anscbbs::terminal_state {

termios saved_settings;
termios raw_settings;
volatile sig_atomic_t raw_active = 0;
volatile sig_atomic_t reset_colours = 0;
volatile sig_atomic_t restore_colours = 0;
volatile sig_atomic_t resized = 0;
int resize_pipe[2] = {-1, -1};

void write_sequence(std::string_view sequence) {
  const ssize_t ignored = write(STDOUT_FILENO, sequence.data(), sequence.size());
  (void)ignored;
}

}  // namespace anscbbs::terminal_state
