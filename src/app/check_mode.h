#pragma once

#include <ostream>
#include <span>
#include <string>

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"
#include "bulletin/code_forms.h"
#include "platform/file_reader.h"

namespace anscbbs {

enum class CheckOutcome { nothing_to_report, problems_reported, unreadable_file };

// --check: checks the named occasion files or, when none are named, the
// twelve month files and local.dat of the current folder, where each one that
// is missing is an error ("FILE: missing: ...", since the runs that read it
// stop on it). Each problem is a line "FILE:LINE: message" ("FILE:LINE:
// warning: message") on out, and a summary line ends them; a file that cannot
// be read is a line "anscbbs: FILE: reason" on errors, and the other files
// are still checked. The text is checked for the bulletin's form of colour
// codes too (OccasionFileCheck); the encoding changes nothing checked.
CheckOutcome run_check_mode(std::span<const std::string> named_files, FileReader& files,
                            std::ostream& out, std::ostream& errors,
                            CodeForm codes = CodeForm::at_x);

// --check [FILE...]: run_check_mode on the devices' files and streams; exit
// status 0 with nothing to report, 1 for problems, 2 for an unreadable file.
ExitStatus check_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
