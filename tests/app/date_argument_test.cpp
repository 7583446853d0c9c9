/*
 * Checks that date_from_clock accepts calendar years 1 to 9999 and throws a Refusal naming the
 * year for others.
 */
#include "app/date_argument.h"

#include <gtest/gtest.h>

#include "platform/refusal.h"

namespace anscbbs {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

TEST(ClockDate, TakesTheYearsOneTo9999AndRefusesTheRest) {
  EXPECT_EQ(date_from_clock(year{1} / month{1} / day{1}), (Date{1, 1, 1}));
  EXPECT_EQ(date_from_clock(year{2026} / month{12} / day{23}), (Date{2026, 12, 23}));
  EXPECT_EQ(date_from_clock(year{9999} / month{12} / day{31}), (Date{9999, 12, 31}));
  // 10000 and 0 lie just past the two ends of the range; 32767 is the largest year
  // std::chrono::year can hold.
  for (const int refused : {10000, 0, -1, 32767}) {
    SCOPED_TRACE(refused);
    try {
      date_from_clock(year{refused} / month{1} / day{1});
      // Reached only when nothing was thrown; without it, a year wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "taken";
    } catch (const Refusal& refusal) {
      EXPECT_EQ(std::string(refusal.what()),
                "the system clock's year " + std::to_string(refused) +
                    " is outside the years 1 to 9999; no bulletin was written");
    }
  }
}

}  // namespace
}  // namespace anscbbs
