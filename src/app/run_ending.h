#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/devices.h"
#include "app/exit_status.h"
#include "platform/failure.h"
#include "platform/files/open_files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs {

// What the work of a mode on the console leaves for its ending.
struct WorkResult {
  ExitStatus status = ExitStatus::success;
  // The data-file failure report's reason, told after the report.
  std::optional<FailureCause> failure_reason;
  // A file the work created ("created local.dat in /srv/bbs").
  std::optional<std::string> created_file;
  // Further messages for standard error, told last, each as an error line.
  std::vector<std::string> notes;
};

// Runs the work of a mode that uses the console (a bulletin run, ADD, the
// usage message) and ends it as every such run ends. The console is set up
// first. After the work every file is closed, and then standard error gets
// the lines the work left, once the screen is done with. A Failure that
// escapes ends in the general failure report (exit status 1); a Refusal
// closes the files and is told in one line (exit status 1); exhausted memory
// and the program's own faults are reported as a failure of the system. The
// console is finished last, whatever happened.
ExitStatus run_to_the_end(const std::function<WorkResult()>& work, Console& console,
                          Keyboard& keyboard, OpenFiles& files, std::ostream& errors);

// The same on the devices: the work gets their console and keyboard and the
// program's open files over their file system.
ExitStatus run_to_the_end(Devices& devices,
                          const std::function<WorkResult(Console&, Keyboard&, OpenFiles&)>& work);

}  // namespace anscbbs
