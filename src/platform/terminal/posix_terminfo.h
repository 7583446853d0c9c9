#pragma once

#include <optional>

namespace anscbbs {

// What the system's terminfo entry for $TERM says of a terminal.
struct TerminfoEntry {
  bool moves_cursor = false;  // it has cursor addressing and is neither generic nor hard-copy
  int colours = 0;            // how many colours it shows; 0 for none
};

// The entry for $TERM as the terminal on descriptor is concerned; nothing
// when TERM is unset or names no entry.
std::optional<TerminfoEntry> look_up_terminfo(int descriptor);

}  // namespace anscbbs
