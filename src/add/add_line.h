#pragma once

#include <string>
#include <vector>

#include "bulletin/occasion_check.h"
#include "platform/failure.h"
#include "platform/files/open_files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs {

// The fixed locations of the failing steps of ADD's line.
struct AddLineLocations {
  Location open, write, close;
};

// What became of the line, and what standard error is to be told of it.
struct AddLineOutcome {
  enum class Ending {
    added,        // the line is in local.dat
    created,      // ...which had to be created for it
    empty,        // an empty line: nothing changed
    interrupted,  // Ctrl-C: "*Break*" shown, nothing appended, the program ends
    input_lost,   // the terminal hung up mid-line: "*Break*" and a line end shown, nothing appended
  };
  Ending ending;
  // The errors a check of local.dat finds in the line appended (why no
  // bulletin will show it), and its warning of a line the bulletin shows
  // wider than the caller's screen, in the check's own words; empty unless
  // the line was appended.
  std::vector<OccasionProblem> line_errors;
  // Why characters of a piped entry were left out of it
  // (PipedEntry::left_out), whatever became of the entry.
  std::vector<std::string> left_out;
};

// ADD mode's line: the help screen, one line read from the keyboard, and that
// line appended to local.dat with its line end. An empty line changes
// nothing; Ctrl-C shows "*Break*" and appends nothing, and the caller ends
// the program; so does the end of the terminal's input, after which no key
// can come. Input that is not a terminal is read as a PipedEntry. Failures
// are thrown, and so is a Refusal of the entry or of local.dat.
AddLineOutcome add_line(Console& console, Keyboard& keyboard, OpenFiles& files,
                        const AddLineLocations& locations);

}  // namespace anscbbs
