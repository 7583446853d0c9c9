#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// The text as the BBS shows it to its callers: each "@X" with two upper-case
// hexadecimal digits (background, foreground) becomes an ECMA-48 colour change
// when colour is on and vanishes when it is off; CR LF becomes "\n".
std::string render_colour_codes(std::string_view text, bool colour);

}  // namespace anscbbs
