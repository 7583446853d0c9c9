#include "app/program_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace anscbbs {
namespace {

TEST(ProgramOptions, OptionsComeOnlyBeforeTheTail) {
  const std::string_view arguments[] = {"--date=1996-03-05", "today.txt", "--help", "x"};
  const ProgramOptions options = parse_program_options(arguments);
  ASSERT_TRUE(options.date);
  EXPECT_EQ(*options.date, (Date{1996, 3, 5}));
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.command_line, "today.txt --help x");

  const std::string_view after_end[] = {"--", "--date=1996-03-05", "b"};
  const ProgramOptions ended = parse_program_options(after_end);
  EXPECT_FALSE(ended.date);
  EXPECT_EQ(ended.command_line, "--date=1996-03-05 b");

  const std::string_view flags[] = {"--help", "--version"};
  const ProgramOptions both = parse_program_options(flags);
  EXPECT_TRUE(both.help);
  EXPECT_TRUE(both.version);
  EXPECT_EQ(both.command_line, "");
}

TEST(ProgramOptions, ShowTakesOneFileAndNoTail) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<std::string> show;
    bool dated;
  };
  const Case accepted[] = {
      {{"--show", "today.txt"}, "today.txt", false},
      {{"--show=today.txt"}, "today.txt", false},
      {{"--show", "--help"}, "--help", false},
      {{"--show", "My Bulletin.txt", "--"}, "My Bulletin.txt", false},
      {{"--date=1996-03-05", "--show=/srv/bbs/today.txt"}, "/srv/bbs/today.txt", true},
      {{"--", "--show=x"}, std::nullopt, false},
      {{"today.txt", "--show", "x"}, std::nullopt, false},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramOptions options = parse_program_options(c.arguments);
    EXPECT_EQ(options.show, c.show);
    EXPECT_EQ(options.date.has_value(), c.dated);
    EXPECT_FALSE(options.help);
    if (c.show) {
      EXPECT_EQ(options.command_line, "");
    }
  }
}

TEST(ProgramOptions, RefusesBadArgumentsWithExactMessages) {
  constexpr std::string_view bad_date =
      ": expected YYYY-MM-DD, a real day of the years 0001 to 9999";
  struct Case {
    std::vector<std::string_view> arguments;
    std::string message;
  };
  const Case refused[] = {
      {{"--date=1996-3-05", "out"}, "invalid date '1996-3-05'" + std::string(bad_date)},
      {{"--date=96-03-05", "out"}, "invalid date '96-03-05'" + std::string(bad_date)},
      {{"--date=1996-02-30", "out"}, "invalid date '1996-02-30'" + std::string(bad_date)},
      {{"--date=1900-02-29", "out"}, "invalid date '1900-02-29'" + std::string(bad_date)},
      {{"--date=0000-01-01", "out"}, "invalid date '0000-01-01'" + std::string(bad_date)},
      {{"--date=1996-13-01", "out"}, "invalid date '1996-13-01'" + std::string(bad_date)},
      {{"--date=1996-00-10", "out"}, "invalid date '1996-00-10'" + std::string(bad_date)},
      {{"--date=1996-03-00", "out"}, "invalid date '1996-03-00'" + std::string(bad_date)},
      {{"--date=", "out"}, "invalid date ''" + std::string(bad_date)},
      {{"--date=1996-03-05x", "out"}, "invalid date '1996-03-05x'" + std::string(bad_date)},
      {{"--date=\xef\xbc\x91\xef\xbc\x99\xef\xbc\x99\xef\xbc\x96-03-05", "out"},
       "invalid date '\xef\xbc\x91\xef\xbc\x99\xef\xbc\x99\xef\xbc\x96-03-05'" +
           std::string(bad_date)},
      {{"--date=1\n2\x1b[2J", "out"}, "invalid date '1\\x0A2\\x1B[2J'" + std::string(bad_date)},
      {{"--colour", "out"}, "unknown option '--colour'"},
      {{"--dat=1996-03-05", "out"}, "unknown option '--dat=1996-03-05'"},
      {{"--x\ty"}, "unknown option '--x\\x09y'"},
      {{"--shows=a.txt"}, "unknown option '--shows=a.txt'"},
      {{"--show"}, "option '--show' needs a file name"},
      {{"--show="}, "option '--show' needs a file name"},
      {{"--show", "a.txt", "out.txt"},
       "unexpected argument 'out.txt' after --show: it shows one file and writes none"},
      {{"--show=a.txt", "b"},
       "unexpected argument 'b' after --show: it shows one file and writes none"},
      {{"--show=a.txt", "--", "out.txt"},
       "unexpected argument 'out.txt' after --show: it shows one file and writes none"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    try {
      parse_program_options(c.arguments);
      ADD_FAILURE() << "accepted";
    } catch (const OptionError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(ProgramOptions, ParsesRealDaysOfTheWholeRange) {
  EXPECT_EQ(parse_iso_date("2000-02-29"), (Date{2000, 2, 29}));
  EXPECT_EQ(parse_iso_date("0001-01-01"), (Date{1, 1, 1}));
  EXPECT_EQ(parse_iso_date("9999-12-31"), (Date{9999, 12, 31}));
}

}  // namespace
}  // namespace anscbbs
