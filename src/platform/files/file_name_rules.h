#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace anscbbs {

// Throws the failure that the old system gave for a path it would not take:
// "Bad file name" for a control character, one of * ? " + , ; < = > [ ] |,
// or a colon; "Device unavailable" for a drive letter ("A:"), as there are
// none. The cause names the path and the rule it breaks.
void check_file_name(std::string_view path, Location where);

// Whether two names are equal when letter case (A-Z, a-z) is not looked at.
bool equal_without_case(std::string_view a, std::string_view b);

// The entry of a directory that names the same file as name on a file
// system that ignores letter case: name itself when present, else the first
// entry in byte order equal to it without regard to case.
std::optional<std::string> match_case_blind(std::string_view name,
                                            std::span<const std::string> entries);

}  // namespace anscbbs
