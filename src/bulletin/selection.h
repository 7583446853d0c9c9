#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace anscbbs {

// Whether an occasion line falls on today: columns 2-5 must equal today's key
// and the weekday mark in column 10 must fit today's weekday (0 = Saturday).
// Returns the line as it goes into the selection table, with a "7" mark
// stored as "0", or nothing when the line is not selected.
std::optional<std::string> select_occasion_line(std::string_view line, std::string_view todays_key,
                                                int weekday_index);

}  // namespace anscbbs
