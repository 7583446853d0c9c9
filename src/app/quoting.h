#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// A name or argument as a one-line message shows it, in single quotes, with
// control bytes as \xNN, so that nothing in it can break the line or talk to
// the terminal.
std::string quoted(std::string_view text);

}  // namespace anscbbs
