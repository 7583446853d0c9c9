/*
 * Holds select_occasion_line to its choice of lines for a date and a weekday. Each check passes a
 * raw line, the MMDD key 0305 and a weekday index, and expects the line back or nothing. The mark
 * in column 10 is tried against a whole week, then its rewriting, then lines whose key or length
 * decides.
 */
#include "bulletin/day_rule.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/bulletin_helpers.h"

namespace anscbbs {
namespace {

using testing::select_occasion_line;

// Saturday is 0, so the marks 1 to 6 equal the index of their day and 7 needs the change to 0.
constexpr int saturday = 0, sunday = 1, monday = 2, friday = 6;

TEST(DayRule, WeekdayMarksAgainstEveryWeekday) {
  // For each mark in column 10, the weekday indexes (0 = Saturday) that select it.
  struct Case {
    char mark;
    std::vector<int> selected_on;
  };
  const std::vector<int> every_day = {0, 1, 2, 3, 4, 5, 6};
  // A mark that is no digit, blank or C counts as 0 and selects on Saturdays, while 8 and 9 equal
  // no index from 0 to 6.
  const Case cases[] = {
      {' ', every_day}, {'C', every_day}, {'1', {1}}, {'2', {2}}, {'3', {3}},
      {'4', {4}},       {'5', {5}},       {'6', {6}}, {'7', {0}}, {'0', {0}},
      {'8', {}},        {'9', {}},        {'c', {0}}, {'X', {0}}, {'\t', {0}},
  };
  for (const Case& c : cases) {
    std::string line = "B0305     text";
    // Index 9 is column 10; columns 2-5 already hold the key, so the mark alone decides.
    line[9] = c.mark;
    for (int weekday = 0; weekday < 7; ++weekday) {
      SCOPED_TRACE(std::string("mark '") + c.mark + "', weekday " + std::to_string(weekday));
      const bool expected = std::ranges::count(c.selected_on, weekday) > 0;
      EXPECT_EQ(select_occasion_line(line, "0305", weekday).has_value(), expected);
    }
  }
}

TEST(DayRule, SevenReachesTheWriterAsZero) {
  EXPECT_EQ(select_occasion_line("S0305    7Party", "0305", saturday), "S0305    0Party");
  EXPECT_EQ(select_occasion_line("S0305    7Party", "0305", sunday), std::nullopt);
}

// Column 1 is not looked at, so '?' and 'b' pass. The key is compared by position: "B3051990  x"
// has 3051 in columns 2-5 and is left out.
TEST(DayRule, ByTodaysKeyAndLineLength) {
  struct Case {
    const char* line;
    int weekday;
    std::optional<std::string> selected;
  };
  const Case cases[] = {
      {"B03051990 x", monday, "B03051990 x"},
      {"B03061990 x", monday, std::nullopt},
      {"B3051990  x", monday, std::nullopt},
      {"?0305", saturday, "?0305"},  // 5 to 9 characters: Saturdays only
      {"B0305", monday, std::nullopt},
      {"B030519", saturday, "B030519"},
      {"B030519  ", friday, std::nullopt},
      {"B030", saturday, std::nullopt},  // shorter than 5 never matches
      {"", saturday, std::nullopt},
      {"b0305    Ccontinued", monday, "b0305    Ccontinued"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(select_occasion_line(c.line, "0305", c.weekday), c.selected);
  }
}

}  // namespace
}  // namespace anscbbs
