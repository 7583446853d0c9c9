#include "app/date_argument.h"

#include <chrono>
#include <string>

#include "platform/ascii_digits.h"
#include "platform/refusal.h"

namespace anscbbs {

namespace {

int to_int(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// More digits than this always leave the years 1 to 9999, and fewer never
// overflow an int.
constexpr std::size_t max_offset_digits = 7;

std::optional<Date> days_from(Date today, int offset) {
  using namespace std::chrono;
  constexpr sys_days first{year{1} / January / 1};
  constexpr sys_days last{year{9999} / December / 31};
  const sys_days wanted = sys_days{year{today.year} / month{static_cast<unsigned>(today.month)} /
                                   day{static_cast<unsigned>(today.day)}} +
                          days{offset};
  if (wanted < first || wanted > last) return std::nullopt;
  const year_month_day day{wanted};
  return Date{static_cast<int>(day.year()), static_cast<int>(unsigned{day.month()}),
              static_cast<int>(unsigned{day.day()})};
}

}  // namespace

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

std::optional<Date> parse_iso_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!all_ascii_digits(y) || !all_ascii_digits(m) || !all_ascii_digits(d)) return std::nullopt;
  const Date date{to_int(y), to_int(m), to_int(d)};
  if (date.year < 1 || date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > days_in_month(date.year, date.month)) return std::nullopt;
  return date;
}

std::optional<Date> parse_date_argument(std::string_view text, Date today) {
  if (text == "today") return days_from(today, 0);
  if (text == "tomorrow") return days_from(today, 1);
  if (text == "yesterday") return days_from(today, -1);
  if (text.starts_with('+') || text.starts_with('-')) {
    const std::string_view digits = text.substr(1);
    if (!all_ascii_digits(digits) || digits.size() > max_offset_digits) return std::nullopt;
    const int offset = to_int(digits);
    return days_from(today, text[0] == '-' ? -offset : offset);
  }
  return parse_iso_date(text);
}

}  // namespace anscbbs
