#pragma once

#include <ostream>
#include <span>
#include <string>

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"
#include "bulletin/code_forms.h"
#include "platform/files/file_reader.h"
#include "platform/text/character_set.h"

namespace anscbbs {

enum class CheckOutcome { nothing_to_report, problems_reported, unreadable_file };

// --check: checks the named occasion files or, when none are named, the
// twelve month files and local.dat of the current folder, where each one that
// is missing is an error ("FILE: missing: ...", since the runs that read it
// stop on it). Each problem is a line "FILE:LINE: message" ("FILE:LINE:
// warning: message") on out, and a summary line ends them; a file that cannot
// be read is a line "anscbbs: FILE: reason" on errors, and the other files
// are still checked. Each problem goes to out as it is found, so a file
// whose reading fails part way has its problems up to there reported. With CharacterSet::utf8 the
// bytes 80h-FFh that the messages quote are shown as their CP437 characters, otherwise as \xNN. The
// text is checked for the bulletin's form of colour codes too
// (OccasionFileCheck); the encoding changes nothing checked.
struct CheckSettings {
  CharacterSet characters = CharacterSet::bytes;
  CodeForm codes = CodeForm::at_x;
};
CheckOutcome run_check_mode(std::span<const std::string> named_files, FileReader& files,
                            std::ostream& out, std::ostream& errors,
                            const CheckSettings& settings = {});

// --check [FILE...]: run_check_mode on the devices' files, its lines written
// to standard output; exit status 0 with nothing to report, 1 for problems, 2
// for an unreadable file. An output that cannot be written (a full disk, a
// closed pipe) is "anscbbs: write error: REASON" on standard error and exit
// status 1, whatever the check found.
ExitStatus check_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
