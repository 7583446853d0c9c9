#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

namespace anscbbs {

// The one form of the program's lines on standard error, as the GNU tools
// write them: "anscbbs: MESSAGE" (without its line end).
std::string error_line(std::string_view message);

// "write error: REASON", for an output the program could not write.
std::string write_error_message(const std::system_error& error);

// That line and its line end on errors, at once; a failed write is ignored,
// as nothing is left to tell it with.
void tell_error(std::ostream& errors, std::string_view message);

}  // namespace anscbbs
