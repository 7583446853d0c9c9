#pragma once

#include <string_view>

#include "app/command_tail.h"
#include "app/program_options.h"

namespace anscbbs {

enum class Mode { help, version, show, check, add, usage, bulletin_run };

// --help, --version, --show and --check choose their modes, in that order;
// then the tail does: "ADD" alone (in any case) is ADD mode, an empty tail
// shows the usage message, and any other is a bulletin run.
Mode choose_mode(const ProgramOptions& options, const CommandTail& tail);
Mode choose_mode(const CommandTail& tail);

inline constexpr std::string_view usage_message =
    "Anniverscope Usage:  ANSCBBS <pathname of output file> <BBS command>";

}  // namespace anscbbs
