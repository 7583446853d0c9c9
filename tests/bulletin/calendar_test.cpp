#include "bulletin/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace anscbbs {
namespace {

struct WorkedDate {
  Date date;
  const char* text;
  const char* key;
  float day_number;
  int weekday_index;
  const char* weekday;
};

TEST(Calendar, WorkedDates) {
  const WorkedDate cases[] = {
      {{1996, 3, 5}, "03-05-1996", "0305", 729088, 3, "Tuesday"},
      {{2000, 1, 1}, "01-01-2000", "0101", 730485, 0, "Saturday"},
      {{2000, 2, 28}, "02-28-2000", "0228", 730543, 2, "Monday"},
      {{2000, 2, 29}, "02-29-2000", "0229", 730544, 3, "Tuesday"},
      {{2000, 3, 1}, "03-01-2000", "0301", 730545, 4, "Wednesday"},
      {{1900, 2, 28}, "02-28-1900", "0228", 694019, 4, "Wednesday"},
      {{1900, 3, 1}, "03-01-1900", "0301", 694020, 5, "Thursday"},
      {{1996, 1, 5}, "01-05-1996", "0105", 729028, 6, "Friday"},
      {{2099, 12, 31}, "12-31-2099", "1231", 767009, 5, "Thursday"},
      {{9999, 12, 31}, "12-31-9999", "1231", 3652424, 6, "Friday"},
  };
  for (const WorkedDate& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = date_text(c.date);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(todays_key(text), c.key);
    const DayNumbers n = work_out_day_numbers(text);
    EXPECT_EQ(n.day_number, c.day_number);
    EXPECT_EQ(n.weekday_index, c.weekday_index);
    EXPECT_EQ(weekday_name(n.weekday_index), c.weekday);
  }
}

TEST(Calendar, JanuaryAndFebruaryCountWithTheYearBefore) {
  EXPECT_EQ(work_out_day_numbers("01-01-2000").adjusted_year, 1999);
  EXPECT_EQ(work_out_day_numbers("02-29-2000").adjusted_year, 1999);
  EXPECT_EQ(work_out_day_numbers("03-01-2000").adjusted_year, 2000);
  // 1 January to 1 March 2000 is 31 + 29 days: the leap day counts.
  EXPECT_EQ(
      work_out_day_numbers("03-01-2000").day_number - work_out_day_numbers("01-01-2000").day_number,
      60);
}

TEST(Calendar, EveryDayOfYearsOneToNineThousandNineHundredNinetyNineHasItsGregorianWeekday) {
  using namespace std::chrono;
  int mismatches = 0;
  float previous = 0;
  for (sys_days day = year_month_day{year{1}, January, std::chrono::day{1}};
       day <= year_month_day{year{9999}, December, std::chrono::day{31}}; day += days{1}) {
    const year_month_day ymd{day};
    const Date date{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                    static_cast<int>(unsigned(ymd.day()))};
    const DayNumbers n = work_out_day_numbers(date_text(date));
    // Saturday is 0 here; std::chrono counts Sunday as 0.
    const int expected = static_cast<int>((weekday{day}.c_encoding() + 1) % 7);
    if (n.weekday_index != expected || (previous != 0 && n.day_number != previous + 1)) {
      if (++mismatches < 5) ADD_FAILURE() << date_text(date) << " gives " << n.weekday_index;
    }
    previous = n.day_number;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Calendar, NameTablesAndHeaderFields) {
  EXPECT_EQ(month_abbreviation(1), "Jan");
  EXPECT_EQ(month_abbreviation(12), "Dec");
  EXPECT_EQ(weekday_name(0), "Saturday");
  EXPECT_EQ(weekday_name(6), "Friday");
  const RunDay friday = work_out_run_day(Date{1996, 1, 5});
  EXPECT_EQ(friday.date_text, "01-05-1996");
  EXPECT_EQ(friday.key, "0105");
  EXPECT_EQ(friday.weekday_index, 6);
  EXPECT_EQ(friday.header.weekday_name, "Friday");
  EXPECT_EQ(friday.header.month_abbreviation, "Jan");
  EXPECT_EQ(friday.header.day_text, "05");
  EXPECT_EQ(friday.header.year_text, "1996");
  EXPECT_EQ(friday.month_file, "Jan.dat");
  EXPECT_EQ(work_out_run_day(Date{1996, 3, 5}).month_file, "Mar.dat");
  EXPECT_EQ(work_out_run_day(Date{1, 12, 31}).month_file, "Dec.dat");
}

TEST(Calendar, DaysOfAMonthInAYearAndInAnyYear) {
  struct Case {
    int year, month, days;
  };
  const Case cases[] = {{2023, 2, 28},  {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                        {9999, 12, 31}, {1, 4, 30},    {2024, 1, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(days_in_month(c.year, c.month), c.days);
  }
  // A line's date has no year: 29 February may be a day.
  EXPECT_EQ(most_days_in_month(2), 29);
  EXPECT_EQ(most_days_in_month(4), 30);
  EXPECT_EQ(most_days_in_month(12), 31);
}

}  // namespace
}  // namespace anscbbs
