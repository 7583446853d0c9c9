#pragma once

#include <optional>
#include <string_view>

#include "platform/failure.h"

namespace anscbbs {

// Standard output as the console writes to it: the system's part of
// TerminalConsole.

struct WindowSize {
  int rows;
  int columns;
};

// The size of the window standard output shows in, as the system reports it
// at the call; nothing when it cannot tell. A side reported as 0 is 0.
std::optional<WindowSize> console_window_size();

// Writes all of the bytes, text in the terminal's character set
// (locale_character_set) with the console's sequences among it. A failed
// write throws a Failure carrying write_at.
void write_console(std::string_view bytes, Location write_at);

}  // namespace anscbbs
