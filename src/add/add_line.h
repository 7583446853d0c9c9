#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bulletin/occasion_check.h"
#include "platform/failure.h"
#include "platform/files/open_files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs {

// The fixed locations of ADD mode's failing steps.
struct AddLocations {
  Location open, write, close;
};

enum class AddOutcome {
  added,        // the line is in local.dat
  created,      // ...which had to be created for it
  empty,        // an empty line: nothing changed
  interrupted,  // Ctrl-C: "*Break*" shown, nothing appended, the program ends
  input_lost,   // the terminal hung up mid-line: "*Break*" and a line end shown, nothing appended
};

// ADD mode: the help screen, one line read from the keyboard, and that line
// appended to local.dat with its line end. An empty line changes nothing;
// Ctrl-C shows "*Break*" and appends nothing, and the caller ends the
// program; so does the end of the terminal's input, after which no key can
// come. Input that is not a terminal is read as a PipedEntry. Failures are
// thrown, and so is a Refusal of the entry or of local.dat.
//
// line_errors, when given, gets the errors a check of local.dat finds in the
// line appended (why no bulletin will show it), and its warning of a line the
// bulletin shows wider than the caller's screen, in the check's own words;
// left_out, when given, why characters of a piped entry were left out of it
// (PipedEntry::left_out), whatever became of the entry.
AddOutcome run_add_mode(Console& console, Keyboard& keyboard, OpenFiles& files,
                        const AddLocations& locations,
                        std::vector<OccasionProblem>* line_errors = nullptr,
                        std::vector<std::string>* left_out = nullptr);

}  // namespace anscbbs
