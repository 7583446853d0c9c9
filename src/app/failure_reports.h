#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/files/open_files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs {

// The program's two failure reports on the console.

// The failure line's pieces in the order they are written: the failure text,
// " in ", "line ", "No line number in ", "module ", "ANSCMAIN", " at address "
// and the location; for "Path not found" all but the location run together,
// as long as that text fits in a line of the given columns (the report starts
// it in column 1). Joined: "Disk full in line No line number in module
// ANSCMAIN at address 1100:0030".
std::vector<std::string> general_failure_pieces(const Failure& failure, int columns = 80);

// The end of a run abandoned with Ctrl-C, after "*Break*": the general
// failure report from the closing of the files on. Failures are thrown.
void end_after_break(Console& console, Keyboard& keyboard, OpenFiles& files);

// The one report for every failure of a bulletin run from the first pass on:
// "Data file: NAME missing.", "Press any key..." near the foot of the
// screen, every open file closed, and a wait for a key when the screen is a
// terminal. Whatever fails while it runs is thrown on, to end in the general
// failure report.
void data_file_failure_report(std::string_view current_occasion_file, Console& console,
                              Keyboard& keyboard, OpenFiles& files);

// The report for every failure outside the data-file failure report's reach:
// the failure line, every open file closed, and, when keyboard and screen
// are both the terminal, "Hit any key to return to system" and a wait.
// Then the failure's reason goes to errors in one line (error_line.h). It
// never fails itself; the program then ends with exit status 1.
void general_failure_report(const Failure& failure, Console& console, Keyboard& keyboard,
                            OpenFiles& files, std::ostream& errors);

}  // namespace anscbbs
