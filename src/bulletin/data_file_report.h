#pragma once

#include <string_view>

#include "platform/files/open_files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs {

// The one report for every failure of a bulletin run from the first pass on:
// "Data file: NAME missing.", "Press any key..." near the foot of the
// screen, every open file closed, and a wait for a key when the screen is a
// terminal. Whatever fails while it runs is thrown on, to end in the general
// failure report.
void data_file_failure_report(std::string_view current_occasion_file, Console& console,
                              Keyboard& keyboard, OpenFiles& files, Location close_files_at);

}  // namespace anscbbs
