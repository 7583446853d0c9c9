#pragma once

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"
#include "app/run_ending.h"

namespace anscbbs {

// ADD mode's work on the console: the line read and appended, the run ended
// after "*Break*" when it was abandoned, and for standard error the file it
// created and why no bulletin will show the line, where none will.
WorkResult add_work(Console& console, Keyboard& keyboard, OpenFiles& files);

// ADD mode: add_work, run to its end.
ExitStatus add_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
