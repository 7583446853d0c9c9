#include "app/clock_date.h"

#include <string>

#include "platform/refusal.h"

namespace anscbbs {

Date calendar_date(std::chrono::year_month_day day) {
  return {static_cast<int>(day.year()), static_cast<int>(unsigned{day.month()}),
          static_cast<int>(unsigned{day.day()})};
}

Date date_from_clock(std::chrono::year_month_day today) {
  const int year = static_cast<int>(today.year());
  if (year < 1 || year > 9999 || !today.ok()) {
    throw Refusal("the system clock's year " + std::to_string(year) +
                  " is outside the years 1 to 9999; no bulletin was written");
  }
  return calendar_date(today);
}

}  // namespace anscbbs
