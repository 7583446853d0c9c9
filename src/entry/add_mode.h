#pragma once

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/open_files.h"

namespace anscbbs {

// ADD mode: the help screen, one line read from the keyboard, and that line
// appended to local.dat with its line end. An empty line changes nothing;
// Ctrl-C shows "*Break*" and appends nothing. Failures are thrown.
void run_add_mode(Console& console, Keyboard& keyboard, OpenFiles& files);

// The entry from input that is not a terminal: the bytes up to the first LF
// (a CR right before it dropped), at most 255 of them; the rest of that input
// line is passed over. Nothing at the end of input before any byte.
std::string read_piped_entry(Keyboard& keyboard);

}  // namespace anscbbs
