#include <windows.h>

#include "platform/clock.h"

namespace anscbbs {

// The system's own local time rather than the C runtime's localtime_s: the
// runtime refuses dates past the year 3000, and the program takes a clock up
// to the year 9999, as SYSTEMTIME holds it.
std::chrono::year_month_day local_today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return std::chrono::year{now.wYear} / std::chrono::month{now.wMonth} / std::chrono::day{now.wDay};
}

}  // namespace anscbbs
