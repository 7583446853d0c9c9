#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// A day of the Gregorian calendar, years 1 to 9999.
struct Date {
  int year;
  int month;  // 1 to 12
  int day;    // 1 to 31

  friend bool operator==(const Date&, const Date&) = default;
};

// The days of the month in that year: February has 29 in a leap year.
int days_in_month(int year, int month);
// The most days the month has in any year: 29 for February, since an
// occasion line's date has no year to tell.
int most_days_in_month(int month);

// The value of the decimal number a text begins with, blanks ignored and a
// leading zero allowed; 0 when it begins with no number ("", "  ", "C").
double numeric_value(std::string_view text);

// The date as "MM-DD-YYYY", leading zeros kept: 5 March 1996 is "03-05-1996".
std::string date_text(Date date);

// Columns 1-2 and 4-5 of the date text: "0305" for 5 March. Occasion lines
// carry the same four characters in their columns 2-5.
std::string todays_key(std::string_view date_text);

// What the calendar works out for a day, in the single-precision arithmetic
// the day-number formula was designed for.
struct DayNumbers {
  float day;
  float month;
  float year;
  float adjusted_year;  // the year, or the year before it in January and February
  float day_number;     // serial day count
  int weekday_index;    // 0 = Saturday, 1 = Sunday ... 6 = Friday
};

DayNumbers work_out_day_numbers(std::string_view date_text);

// Slots 1 ("Jan") to 12 ("Dec").
std::string_view month_abbreviation(int month);

// Slots 0 ("Saturday") to 6 ("Friday").
std::string_view weekday_name(int weekday_index);

// What the bulletin's date line shows.
struct HeaderFields {
  std::string_view weekday_name;
  std::string_view month_abbreviation;
  std::string day_text;   // two characters, "05"
  std::string year_text;  // four characters
};

HeaderFields header_fields(std::string_view date_text, const DayNumbers& numbers);

// Everything a bulletin run needs of its day, worked out once from its date text.
struct RunDay {
  std::string date_text;  // "03-05-1996"
  std::string key;        // "0305", today's key
  int weekday_index;      // 0 = Saturday ... 6 = Friday
  HeaderFields header;
  std::string month_file;  // "Mar.dat", the month file of the day's month
};

RunDay work_out_run_day(Date date);

}  // namespace anscbbs
