#include "app/clock_date.h"

#include <string>

#include "platform/refusal.h"

namespace anscbbs {

Date date_from_clock(std::chrono::year_month_day today) {
  const int year = static_cast<int>(today.year());
  if (year < 1 || year > 9999 || !today.ok()) {
    throw Refusal("the system clock's year " + std::to_string(year) +
                  " is outside the years 1 to 9999; no bulletin was written");
  }
  return {year, static_cast<int>(unsigned{today.month()}), static_cast<int>(unsigned{today.day()})};
}

}  // namespace anscbbs
