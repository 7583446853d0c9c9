#pragma once

#include <string_view>

namespace anscbbs {

// Digits as the old system read them: the ASCII digits alone, whatever the
// locale says.
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A text of one or more ASCII digits.
inline bool all_ascii_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}

// The number that two ASCII digits make.
inline int two_digit_number(std::string_view digits) {
  return (digits[0] - '0') * 10 + (digits[1] - '0');
}

}  // namespace anscbbs
