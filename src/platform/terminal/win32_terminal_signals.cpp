#include <windows.h>

#include <cstdlib>

#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/win32_console_state.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

namespace {

// Ctrl-C (while input is not raw: raw input reads it as a key), Ctrl-Break,
// the console window closed, the user logging off or the system shutting
// down: the console comes back as the user had it, then the system's own
// handling ends the program.
BOOL WINAPI on_console_event(DWORD) {
  console_state::restore_console();
  return FALSE;
}

// An exit that skips the keyboard's and the console's own restoring (a
// call of exit with raw input on) puts the console back all the same.
void restore_console_at_exit() { console_state::restore_console(); }

}  // namespace

void install_signal_handlers() {
  if (!is_console(standard_handle(StandardHandle::input)) &&
      !is_console(standard_handle(StandardHandle::output))) {
    return;
  }
  SetConsoleCtrlHandler(on_console_event, TRUE);
  std::atexit(restore_console_at_exit);
}

}  // namespace anscbbs
