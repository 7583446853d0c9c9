#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace anscbbs {

// The occasion file of the current folder (local.dat or one of the twelve
// month files) that the bulletin path names, or would name once created;
// nothing when it names none. A bulletin written there would empty the file
// the run is about to read.
std::optional<std::string> occasion_file_named_by(std::string_view bulletin_path);

}  // namespace anscbbs
