#include "platform/terminal/posix_raw_input.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "platform/terminal/posix_terminal_state.h"

namespace anscbbs {

RawInput::RawInput() {
  if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &terminal_state::saved_settings) != 0)
    return;
  terminal_state::raw_settings = terminal_state::saved_settings;
  // Input: no CR-to-LF translation, no flow control, no stripping of bit 8.
  terminal_state::raw_settings.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  // Local: no line editing, no echo, and no signals from Ctrl-C or Ctrl-Z:
  // the program reads them as keys.
  terminal_state::raw_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  // Output processing stays on, so "\n" still returns to column 1.
  terminal_state::raw_settings.c_cc[VMIN] = 1;
  terminal_state::raw_settings.c_cc[VTIME] = 0;
  // Marked before the change: a signal that lands just after it, before the
  // next statement, must find the settings to put back. One that lands just
  // before it puts back the settings the terminal still has.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  terminal_state::raw_active = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &terminal_state::raw_settings) != 0)
    terminal_state::raw_active = 0;
}

RawInput::~RawInput() {
  if (!terminal_state::raw_active) return;
  // Unmarked only once the settings are back, for the same reason.
  tcsetattr(STDIN_FILENO, terminal_state::leave_raw_mode, &terminal_state::saved_settings);
  terminal_state::raw_active = 0;
}

}  // namespace anscbbs
