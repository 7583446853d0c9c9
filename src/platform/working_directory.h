#pragma once

#include <string>

namespace anscbbs {

// Makes path the current directory of the process. Throws std::system_error
// carrying the system's reason.
void change_directory(const std::string& path);

}  // namespace anscbbs
