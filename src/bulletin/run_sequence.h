#pragma once

#include "bulletin/calendar.h"
#include "bulletin/command_tail.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/open_files.h"

namespace anscbbs {

enum class RunOutcome { completed, data_file_failure };

// The local file, read on every run after the month file.
inline constexpr std::string_view local_file_name = "local.dat";

// One bulletin run for the given day: the header, a pass over the month file
// and one over the local file, each appending today's entry lines, then the
// trailer. Failures before the first pass are thrown; every later one ends in
// the data-file failure report, and only a failure of that report is thrown.
RunOutcome run_bulletin(const BulletinCommand& command, Date today, OpenFiles& files,
                        Console& console, Keyboard& keyboard);

}  // namespace anscbbs
