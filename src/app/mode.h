#pragma once

#include <string_view>

#include "app/program_options.h"
#include "bulletin/command_tail.h"

namespace anscbbs {

enum class Mode { help, version, show, check, add, usage, bulletin };

// --help, --version, --show and --check choose their modes, in that order;
// then the tail does: "ADD" alone (in any case) is ADD mode, an empty tail
// shows the usage message, and any other is a bulletin run.
Mode choose_mode(const ProgramOptions& options, const CommandTail& tail);
Mode choose_mode(const CommandTail& tail);

inline constexpr std::string_view usage_message =
    "Anniverscope Usage:  ANSCBBS <pathname of output file> <BBS command>";

}  // namespace anscbbs
