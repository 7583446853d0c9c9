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

// The columns a line of the bulletin takes on the caller's screen: a byte
// each ("@X" codes none, a tab one).
std::size_t visible_columns(std::string_view bulletin_line);

// The widest entry line that an 80-column screen shows on one row without
// wrapping it: the 80th column would take the cursor to the next row.
inline constexpr std::size_t widest_entry_line = 79;

// For an occasion line whose entry line is wider than widest_entry_line, why
// that matters, with its width; nothing for any other line (one that gives
// no entry line among them). The bulletin shows the line whole, unwrapped.
std::optional<std::string> too_wide_entry_line(std::string_view occasion_line);

// Written, after a line of one blank, ahead of the local file's entry lines.
inline constexpr std::string_view local_section_heading = "@X0EOf local interest....@X0B";

// Two lines of one blank, then the BBS command line for the BBS to run.
std::vector<std::string> trailer(std::string_view bbs_command_line);

}  // namespace anscbbs
