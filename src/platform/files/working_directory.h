#pragma once

#include <string>

namespace anscbbs {

// Makes the folder path names (found as the files wing finds paths) the current
// directory of the process. Throws std::system_error carrying the system's
// reason, or RefusedLink.
void change_directory(const std::string& path);

// The absolute path of the current directory; empty when the system cannot
// tell it (the directory has been removed).
std::string current_directory();

}  // namespace anscbbs
