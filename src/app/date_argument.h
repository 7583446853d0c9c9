#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "bulletin/calendar.h"

namespace anscbbs {

// The day as the calendar takes it, whatever its year.
Date calendar_date(std::chrono::year_month_day day);

// The clock's day as the calendar takes it. Throws Refusal for a year outside
// 1 to 9999, which the date text's four digits cannot hold.
Date date_from_clock(std::chrono::year_month_day today);

// "YYYY-MM-DD" with exactly four, two and two digits, a real day of years 1 to 9999.
std::optional<Date> parse_iso_date(std::string_view text);

// The day a --date value names: a "YYYY-MM-DD" date; "today", "tomorrow" or
// "yesterday"; "+N" or "-N" days from today. Nothing when the text is none
// of these or the day falls outside the years 1 to 9999.
std::optional<Date> parse_date_argument(std::string_view text, Date today);

}  // namespace anscbbs
