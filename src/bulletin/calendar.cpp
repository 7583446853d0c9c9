#include "bulletin/calendar.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "bulletin/occasion_files.h"

namespace anscbbs {

namespace {

constexpr std::array<std::string_view, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::array<std::string_view, 7> weekday_names = {
    "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};

// Every stored value is a single-precision number; within one expression the
// arithmetic runs in double and is rounded to float only when stored. All the
// stored values are whole and far below 2^24, so they are exact either way.
float stored(double value) { return static_cast<float>(value); }

int whole(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

double numeric_value(std::string_view text) {
  double value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string date_text(Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

std::string todays_key(std::string_view date_text) {
  return std::string(date_text.substr(0, 2)) + std::string(date_text.substr(3, 2));
}

// The old runtime held each number as a float and worked every sum out in
// double: each float here is promoted on purpose, and stored() rounds the
// result back, so the weekday comes out as it did there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdouble-promotion"
DayNumbers work_out_day_numbers(std::string_view date_text) {
  DayNumbers n{};
  n.day = stored(numeric_value(date_text.substr(3, 2)));
  n.month = stored(numeric_value(date_text.substr(0, 2)));
  n.year = stored(numeric_value(date_text.substr(date_text.size() - 4)));

  n.day_number = stored(double{n.month} * 31 + -31 + n.day + 365.0 * n.year);
  if (n.month > 2) {
    n.adjusted_year = n.year;
    // 2.3 is held as a float, a little below 2.3; no month brings the sum
    // near a whole number, so the floor is the same as with the exact value.
    n.day_number = stored(n.day_number - std::floor(n.month / 2.5 + double{2.3f}));
  } else {
    n.adjusted_year = stored(double{n.year} + -1);
  }
  const double p = std::floor(n.adjusted_year / 4.0);
  const double q = std::floor(std::floor(n.adjusted_year / 100.0) * 0.75 + 0.75);
  n.day_number = stored((p - q) + n.day_number);

  n.weekday_index = whole(n.day_number - std::floor(n.day_number / 7.0) * 7);
  return n;
}
#pragma GCC diagnostic pop

namespace {

constexpr std::array<int, 12> days_of_month = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int days_in_month(int year, int month) {
  if (month == 2 && is_leap_year(year)) return 29;
  return days_of_month.at(static_cast<std::size_t>(month - 1));
}

int most_days_in_month(int month) { return days_in_month(2000, month); }

std::string_view month_abbreviation(int month) {
  return month_names.at(static_cast<std::size_t>(month - 1));
}

std::string_view weekday_name(int weekday_index) {
  return weekday_names.at(static_cast<std::size_t>(weekday_index));
}

HeaderFields header_fields(std::string_view date_text, const DayNumbers& numbers) {
  return {weekday_name(numbers.weekday_index),
          month_abbreviation(whole(static_cast<double>(numbers.month))),
          std::string(date_text.substr(3, 2)), std::string(date_text.substr(6, 4))};
}

RunDay work_out_run_day(Date date) {
  RunDay day;
  day.date_text = date_text(date);
  day.key = todays_key(day.date_text);
  const DayNumbers numbers = work_out_day_numbers(day.date_text);
  day.weekday_index = numbers.weekday_index;
  day.header = header_fields(day.date_text, numbers);
  day.month_file = month_file_name(whole(static_cast<double>(numbers.month)));
  return day;
}

}  // namespace anscbbs
