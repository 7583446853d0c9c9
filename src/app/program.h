#pragma once

#include <span>
#include <string_view>

#include "app/devices.h"
#include "app/exit_status.h"

namespace anscbbs {

// The whole program once main has set up its signals: the options read, the
// -C folders entered, and the mode they choose run to its end.
ExitStatus run_program(std::span<const std::string_view> arguments, Devices& devices);

}  // namespace anscbbs
