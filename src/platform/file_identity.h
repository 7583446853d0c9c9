#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace anscbbs {

// The first of names (files of the working folder) that names one file with
// path, each found as the program finds its files (case-blind, links
// followed): the same device and inode when both exist; when neither does,
// the same folder and names equal without regard to case, so that creating
// either would create the other. Nothing when none does. The working folder
// is read once for all the names.
std::optional<std::string> first_naming_one_file(std::string_view path,
                                                 std::span<const std::string> names);

}  // namespace anscbbs
