#pragma once

#include <chrono>

namespace anscbbs {

// Today in the local time zone.
std::chrono::year_month_day local_today();

}  // namespace anscbbs
