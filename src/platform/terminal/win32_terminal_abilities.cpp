#include <windows.h>

#include <cstdlib>

#include "platform/terminal/terminal_abilities.h"
#include "platform/terminal/win32_console_state.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

namespace {

void restore_console_at_exit() { console_state::restore_console(); }

// The console reads ECMA-48 sequences once asked to (Windows 10 on); a line
// filled to its last column then waits to wrap, as a terminal does, which
// line ends then need as a carriage return and line feed (console_output).
// False where the console cannot, as before Windows 10.
bool read_sequences(HANDLE output) {
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return false;
  const DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (!SetConsoleMode(output, wanted | DISABLE_NEWLINE_AUTO_RETURN) &&
      !SetConsoleMode(output, wanted)) {
    return false;
  }
  console_state::saved_output_mode = mode;
  console_state::output_mode_changed = true;
  std::atexit(restore_console_at_exit);
  return true;
}

}  // namespace

TerminalAbilities detect_terminal_abilities() {
  TerminalAbilities abilities;
  void* const output = standard_handle(StandardHandle::output);
  abilities.is_terminal = is_console(output);
  if (!abilities.is_terminal || !read_sequences(output)) return abilities;
  abilities.control = TerminalControl::full;
  // https://no-color.org: present and not empty. Every console that reads
  // the sequences shows the 16 colours.
  const char* no_color = std::getenv("NO_COLOR");
  abilities.colour = no_color == nullptr || *no_color == '\0';
  return abilities;
}

}  // namespace anscbbs
