#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "bulletin/occasion_line_format.h"

namespace anscbbs {

// Whether an occasion line falls on today: columns 2-5 must equal today's key
// and the weekday mark in column 10 must fit today's weekday (0 = Saturday).
// A selected line goes into the selection table with its mark as stored
// (occasion_line::store_mark: a "7" as "0").
class DayRule {
 public:
  DayRule(std::string_view todays_key, int weekday_index);

  bool selects(std::string_view line) const {
    using occasion_line::mark;
    using occasion_line::month_and_day;
    if (line.size() < month_and_day.end() || !key_valid_) return false;
    std::uint32_t columns;
    std::memcpy(&columns, line.data() + month_and_day.offset(), sizeof columns);
    if (columns != key_) return false;
    // A line of 5 to 9 characters has no mark at all, which counts as 0.
    if (line.size() < mark.end()) return weekday_index_ == 0;
    const char as_read = line[mark.offset()];
    if (as_read == ' ' || as_read == 'C') return true;
    // The mark counts as it is stored; any character but a digit counts as 0.
    const char stored = occasion_line::stored_mark(as_read);
    const int value = stored >= '0' && stored <= '9' ? stored - '0' : 0;
    return value == weekday_index_;
  }

 private:
  static_assert(sizeof(std::uint32_t) == occasion_line::month_and_day.width);
  std::uint32_t key_ = 0;  // the key's four bytes as they lie in columns 2-5
  bool key_valid_ = false;
  int weekday_index_;
};

}  // namespace anscbbs
