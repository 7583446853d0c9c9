#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// The text as the BBS shows it to its callers: each "@X" with two upper-case
// hexadecimal digits (background, foreground) becomes an ECMA-48 colour change
// when colours are shown and vanishes when they are left out; CR LF becomes "\n".
enum class Colours { shown, left_out };
std::string render_colour_codes(std::string_view text, Colours colours);

}  // namespace anscbbs
