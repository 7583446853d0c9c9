#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace anscbbs {

// The first of names (files of the working folder) that names one file with
// path, each found as the program finds its files (case-blind, or as given
// where the folder cannot be read), one folder at a time whatever the path's
// length, and followed through its links as an open follows them: the same
// file when both exist (device and inode; on Windows volume and file index);
// when neither does, the same folder and final names equal without regard to
// case, so that creating the one would create the other, a link that leads
// nowhere standing for the name it leads to (on POSIX systems). A path that
// leads nowhere names each of names whose own name it would create. Nothing
// when none does. The working folder is read once for all the names.
std::optional<std::string> first_naming_one_file(std::string_view path,
                                                 std::span<const std::string> names);

}  // namespace anscbbs
