#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/failure.h"

namespace anscbbs {

// The one form of the program's lines on standard error, as the GNU tools
// write them: "anscbbs: MESSAGE" (without its line end).
std::string error_line(std::string_view message);

// "write error: REASON", for an output the program could not write.
std::string write_error_message(const std::system_error& error);

// That line and its line end on errors, at once; a failed write is ignored,
// as nothing is left to tell it with.
void tell_error(std::ostream& errors, std::string_view message);

// The line on standard error that follows a report, in the GNU tools' form:
// "anscbbs: local.dat: Permission denied"; a file not found by a relative
// name says where it was looked for: "anscbbs: cannot open Mar.dat in
// /srv/bbs: No such file or directory". current_folder is absolute. A name
// that holds a control byte is quoted (shown_name), so that it can neither
// add a line nor talk to the terminal.
std::string failure_reason_line(const FailureCause& cause, std::string_view current_folder);

// "anscbbs: created local.dat in /srv/bbs"
std::string created_file_line(std::string_view name, std::string_view current_folder);

// The lines above with the current directory, each with its line end; a
// failed write is ignored, as nothing is left to tell it with.
void tell_failure_reason(const FailureCause& cause, std::ostream& errors);
void tell_created_file(std::string_view name, std::ostream& errors);

}  // namespace anscbbs
