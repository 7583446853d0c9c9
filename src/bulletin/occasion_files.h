#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace anscbbs {

// The occasion files, found by these names in the current directory.

// The local file: read on every run after the month file, and the file ADD
// mode appends to.
inline constexpr std::string_view local_file_name = "local.dat";

// The month file of a month (1 to 12): "Mar.dat" in March.
std::string month_file_name(int month);

// Every occasion file of a folder: local.dat, then the twelve month files
// from January.
std::vector<std::string> occasion_file_names();

}  // namespace anscbbs
