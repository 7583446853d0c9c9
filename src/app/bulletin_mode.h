#pragma once

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"
#include "app/run_ending.h"
#include "bulletin/bulletin_run.h"
#include "bulletin/calendar.h"

namespace anscbbs {

// A bulletin run's work on the console: the run, and the data-file failure
// report's reason for its ending; the bulletin in the given form.
WorkResult bulletin_work(const BulletinCommand& command, const RunDay& day, OpenFiles& files,
                         Console& console, Keyboard& keyboard, BulletinForm form = {});

// The bulletin run: an output file that names an occasion file, or a clock
// outside the years 1 to 9999, is refused before the screen or any file is
// touched; then bulletin_work, run to its end.
ExitStatus bulletin_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
