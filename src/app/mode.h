#pragma once

#include <string_view>

#include "bulletin/command_tail.h"

namespace anscbbs {

enum class Mode { add, usage, bulletin };

// "ADD" alone (in any case) is ADD mode; an empty tail shows the usage message.
Mode choose_mode(const CommandTail& tail);

inline constexpr std::string_view usage_message =
    "Anniverscope Usage:  ANSCBBS <pathname of output file> <BBS command>";

}  // namespace anscbbs
