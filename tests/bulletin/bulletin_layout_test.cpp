#include "bulletin/bulletin_layout.h"

#include <gtest/gtest.h>

#include "support/bulletin_helpers.h"

namespace anscbbs {
namespace {

using testing::entry_line;

TEST(BulletinLayout, HeaderBlockForTheShortestAndLongestWeekdayNames) {
  const std::vector<std::string> friday = header_block(work_out_run_day(Date{1996, 1, 5}).header);
  ASSERT_EQ(friday.size(), 7u);
  EXPECT_TRUE(friday[0].starts_with("@X0E             ANNIVERSCOPE ver. 1.41b   "));
  EXPECT_EQ(friday[1], "@X09                             Tolvane Software");
  EXPECT_EQ(friday[2], " ");
  EXPECT_EQ(friday[3], "@X04 " + std::string(78, '_'));
  EXPECT_EQ(friday[4], "@X0A                           Friday Jan 05, 1996");
  EXPECT_EQ(friday[4].size(), 50u);
  EXPECT_EQ(friday[5], "@X04 " + std::string(78, '='));
  EXPECT_EQ(friday[6], "@X0B ");

  const std::vector<std::string> wednesday =
      header_block(work_out_run_day(Date{2000, 3, 1}).header);
  EXPECT_EQ(wednesday[4], "@X0A                           Wednesday Mar 01, 2000");
  EXPECT_EQ(wednesday[4].size(), 53u);
}

TEST(BulletinLayout, EntryLineForms) {
  struct Case {
    const char* selected;
    std::optional<std::string> entry;
  };
  const Case cases[] = {
      {"B01091985 Uncle Tobiah!", "@X0B Born @X0C1985:@X0B Uncle Tobiah!"},
      {"B0109     Uncle Tobiah!", "@X0B Born     : Uncle Tobiah!"},
      {"S11031975 Brin and Ysolde's wedding", "@X0B   In @X0C1975@X0B Brin and Ysolde's wedding"},
      {"S1103     Brin and Ysolde's anniversary!", "@X0B           Brin and Ysolde's anniversary!"},
      {"B0109    Cand many happy returns", "             and many happy returns"},
      {"x0109    Cwhatever the kind letter", "             whatever the kind letter"},
      {"b01091985 Uncle Tobiah!", std::nullopt},
      {"s1103     lower case", std::nullopt},
      {"X0109     no kind", std::nullopt},
      {"B01091985 ", "@X0B Born @X0C1985:@X0B "},
      {"B0109    C", std::string(13, ' ')},
      {"B010919  0text", "@X0B Born @X0C19  :@X0B text"},
      {"S0109   4 odd year", "@X0B   In @X0C   4@X0B odd year"},
      {"B01091985 @X0Fshout", "@X0B Born @X0C1985:@X0B @X0Fshout"},
      // Lines shorter than 10 characters have an empty text.
      {"B0109", "@X0B Born @X0C:@X0B "},
      {"B0109    ", "@X0B Born     : "},
      {"S010919", "@X0B   In @X0C19@X0B "},
      {"S0109    ", "@X0B           "},
      {"Q0109", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    EXPECT_EQ(entry_line(c.selected), c.entry);
  }
}

TEST(BulletinLayout, LongTextIsNeverWrapped) {
  const std::string text(600, 'x');
  EXPECT_EQ(entry_line("S0305     " + text), "@X0B           " + text);
}

TEST(BulletinLayout, TrailerEndsWithTheBbsCommandLine) {
  EXPECT_EQ(trailer(" DOOR /N "), (std::vector<std::string>{" ", " ", " DOOR /N "}));
  EXPECT_EQ(trailer(""), (std::vector<std::string>{" ", " ", ""}));
  EXPECT_EQ(local_section_heading.size(), 29u);
}

}  // namespace
}  // namespace anscbbs
