#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/calendar.h"

namespace anscbbs {

// The lines of the bulletin file, without their line ends. "@X" colour codes
// are plain text here; the BBS turns them into colours when it shows the file.

// The 7 lines of the header block: banner, maker line, rules and the date line.
std::vector<std::string> header_block(const HeaderFields& fields);

// Appends to out the entry line for a selected occasion line; false, and out
// unchanged, for a line that matches none of the five forms (a kind letter
// other than "B" or "S" and no continuation mark). A writer reuses one buffer
// for every line.
bool append_entry_line(std::string_view occasion_line, std::string& out);

// Written, after a line of one blank, ahead of the local file's entry lines.
inline constexpr std::string_view local_section_heading = "@X0EOf local interest....@X0B";

// Two lines of one blank, then the BBS command line for the BBS to run.
std::vector<std::string> trailer(std::string_view bbs_command_line);

}  // namespace anscbbs
