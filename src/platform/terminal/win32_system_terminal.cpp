#include "platform/terminal/system_terminal.h"
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/win32_console_keyboard.h"

namespace anscbbs {

std::unique_ptr<Console> make_system_console(TerminalAbilities abilities, Location write_at) {
  return std::make_unique<TerminalConsole>(abilities, write_at);
}

std::unique_ptr<Keyboard> make_system_keyboard(Location read_at) {
  return std::make_unique<ConsoleKeyboard>(read_at);
}

}  // namespace anscbbs
