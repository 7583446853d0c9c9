#include <ctime>

#include "platform/clock.h"

namespace anscbbs {

std::chrono::year_month_day local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return std::chrono::year{parts.tm_year + 1900} /
         std::chrono::month{static_cast<unsigned>(parts.tm_mon + 1)} /
         std::chrono::day{static_cast<unsigned>(parts.tm_mday)};
}

}  // namespace anscbbs
