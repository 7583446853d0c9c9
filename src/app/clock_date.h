#pragma once

#include <chrono>

#include "bulletin/calendar.h"

namespace anscbbs {

// The day as the calendar takes it, whatever its year.
Date calendar_date(std::chrono::year_month_day day);

// The clock's day as the calendar takes it. Throws Refusal for a year outside
// 1 to 9999, which the date text's four digits cannot hold.
Date date_from_clock(std::chrono::year_month_day today);

}  // namespace anscbbs
