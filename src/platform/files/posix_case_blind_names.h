#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace anscbbs {

// Names found as a case-blind file system finds them (file_name_rules.h has
// the comparison): each path component exactly as given and, when absent,
// among its directory's entries without regard to letter case.

// The names in a directory ("" for the working folder), "." and ".." among
// them; none when it cannot be read.
std::vector<std::string> directory_entries(const std::string& directory);

// The entry of the folder held open as folder (a descriptor, O_PATH will do)
// that matches name without regard to letter case, for a name the folder
// lacks as given; nothing when none does or the folder cannot be read.
std::optional<std::string> case_blind_entry(int folder, std::string_view name);

// The path with each component that does not exist as given replaced by an
// entry of its directory that matches it without regard to letter case.
std::string resolve_case_blind(std::string_view path);

}  // namespace anscbbs
