#pragma once

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"

namespace anscbbs {

// --help and --version write their texts (help_text.h) to standard output; a
// full disk or a closed pipe is an error, as for any tool.
ExitStatus help_mode(const Invocation& invocation, Devices& devices);
ExitStatus version_mode(const Invocation& invocation, Devices& devices);

// No words after the options: the old system's usage message on the console.
ExitStatus usage_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
