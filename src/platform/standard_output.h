#pragma once

#include <string_view>

namespace anscbbs {

// Writes all of the bytes to standard output as they are. Throws
// std::system_error with the system's code for the write that failed: an
// errno (std::generic_category) on POSIX, a GetLastError code on Windows,
// whose message() is the system's reason in UTF-8 (win32_error_reason).
void write_standard_output(std::string_view bytes);

}  // namespace anscbbs
