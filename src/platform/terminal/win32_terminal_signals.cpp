#include <windows.h>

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

}  // namespace

void install_signal_handlers() {
  if (!is_console(standard_handle(StandardHandle::input)) &&
      !is_console(standard_handle(StandardHandle::output))) {
    return;
  }
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace anscbbs
