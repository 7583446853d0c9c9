#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace anscbbs {

// Throws the failure that the old system gave for a path it would not take:
// "Bad file name" for a control character, one of * ? " + , ; < = > [ ] |,
// or a colon. A drive letter ("A:") is "Device unavailable" where the system
// has no such drive: on POSIX systems, which have none, always; on Windows,
// where a letter and a colon start the path and name no drive of the
// machine (a colon anywhere else is a bad name). The cause names the path
// and the rule it breaks.
void check_file_name(std::string_view path, Location where);

// The parts of that check both systems share, for their check_file_name:
// whether the path starts with a letter and a colon, and the refusal of a
// control character or a refused character (the colon among them) in path
// from position from on.
bool starts_with_drive(std::string_view path);
void check_name_characters(std::string_view path, std::size_t from, Location where);

// Whether path names its file whatever the current folder: it starts with
// '/' on POSIX systems; on Windows with '\' or '/' (the current drive's
// root, or a UNC path "\\server\share\..."), or a drive letter, a colon
// and one of them ("C:\"). "C:name" is the current folder of drive C's.
bool is_absolute_path(std::string_view path);

// The last component of path, the file's own name: what follows the last
// '/' (and on Windows the last '\', or a drive's colon); the whole path
// when it has none.
std::string_view last_path_component(std::string_view path);

// Whether two names are equal when letter case (A-Z, a-z) is not looked at.
bool equal_without_case(std::string_view a, std::string_view b);

// The entry of a directory that names the same file as name on a file
// system that ignores letter case: name itself when present, else the first
// entry in byte order equal to it without regard to case.
std::optional<std::string> match_case_blind(std::string_view name,
                                            std::span<const std::string> entries);

}  // namespace anscbbs
