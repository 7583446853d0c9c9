#pragma once

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"
#include "app/run_ending.h"
#include "bulletin/bulletin_run.h"
#include "bulletin/calendar.h"

namespace anscbbs {

// A bulletin run's work on the console: the run, and on a data-file failure
// the data-file failure report and its reason for the ending; the bulletin
// in the given form. A failure of the report is thrown, to end in the
// general failure report.
WorkResult bulletin_run_work(const BulletinRunCommand& command, const RunDay& day, OpenFiles& files,
                             Console& console, Keyboard& keyboard, BulletinForm form = {});

// The bulletin run: an output file that names an occasion file, or a clock
// outside the years 1 to 9999, is refused before the screen or any file is
// touched; then bulletin_run_work, run to its end.
ExitStatus bulletin_run_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
