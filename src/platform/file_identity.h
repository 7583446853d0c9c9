#pragma once

#include <string_view>

namespace anscbbs {

// Whether two paths name one file, each found as the program finds its files
// (case-blind, links followed): the same device and inode when both exist;
// when neither does, the same folder and names equal without regard to case,
// so that creating either would create the other.
bool names_one_file(std::string_view a, std::string_view b);

}  // namespace anscbbs
