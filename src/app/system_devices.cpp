#include "app/system_devices.h"

#include "app/locations.h"
#include "platform/clock.h"
#include "platform/files/working_directory.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "platform/terminal/system_terminal.h"

namespace anscbbs {

std::chrono::year_month_day SystemDevices::today() { return local_today(); }

void SystemDevices::enter_folder(const std::string& folder) { change_directory(folder); }

TerminalAbilities SystemDevices::terminal_abilities() {
  if (!terminal_abilities_) terminal_abilities_ = detect_terminal_abilities();
  return *terminal_abilities_;
}

Console& SystemDevices::console() {
  if (!console_) console_ = make_system_console(terminal_abilities(), location::console_write);
  return *console_;
}

Keyboard& SystemDevices::keyboard() {
  if (!keyboard_) keyboard_ = make_system_keyboard(location::keyboard_read);
  return *keyboard_;
}

void SystemDevices::write_output(std::string_view text) { write_standard_output(text); }

std::ostream& SystemDevices::errors() { return standard_error(); }

}  // namespace anscbbs
