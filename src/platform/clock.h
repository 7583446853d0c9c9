#pragma once

#include <chrono>

namespace anscbbs {

// The system clock's day in the local time zone (TZ on POSIX systems, the
// system's own zone on Windows), whatever its year: the caller decides which
// years it takes.
std::chrono::year_month_day local_today();

}  // namespace anscbbs
