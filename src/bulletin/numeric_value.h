#pragma once

#include <string_view>

namespace anscbbs {

// The value of the decimal number a text begins with, blanks ignored and a
// leading zero allowed; 0 when it begins with no number ("", "  ", "C").
double numeric_value(std::string_view text);

}  // namespace anscbbs
