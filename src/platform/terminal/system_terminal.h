#pragma once

#include <memory>

#include "platform/failure.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/terminal_abilities.h"

namespace anscbbs {

// The system's console on standard output; a failed write throws a Failure
// carrying write_at.
std::unique_ptr<Console> make_system_console(TerminalAbilities abilities, Location write_at);

// The system's keyboard on standard input; a failed read throws a Failure
// carrying read_at.
std::unique_ptr<Keyboard> make_system_keyboard(Location read_at);

}  // namespace anscbbs
