#pragma once

#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace anscbbs {

// The program's text (CP437, with ASCII escape sequences among it) as it is
// written to a terminal of the given character set.
std::string terminal_text(std::string_view text, CharacterSet characters);

// The same, appended to out: a caller that writes block after block keeps one
// buffer for them all.
void append_terminal_text(std::string_view text, CharacterSet characters, std::string& out);

}  // namespace anscbbs
