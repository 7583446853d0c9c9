#pragma once

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"

namespace anscbbs {

// --show FILE: the file shown in its colours (bulletin_preview.h); a file
// that cannot be read is exit status 2, an output that cannot be written 1.
ExitStatus show_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
