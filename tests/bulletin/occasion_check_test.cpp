/*
 * Tests the check that reads an occasion file and lists its errors and warnings by line number. A
 * test hands a file name and bytes to check_occasion_file, or to check_in_blocks when the size of
 * the pieces matters, and compares the problems that come back. The name counts because it can
 * bind the lines to a month. Feeding the same bytes in other pieces shows whether state carried
 * from one feed() to the next, such as half a line or an end mark already met, changes the result.
 */
#include "bulletin/occasion_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/bulletin_helpers.h"

namespace anscbbs {

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands beside the problem type's
// namespace members and not in the unnamed namespace below, where that lookup would miss it. A
// failed comparison then shows line, severity and message.
void PrintTo(const OccasionProblem& problem, std::ostream* out) {
  *out << problem.line
       << (problem.severity == OccasionProblem::Severity::warning ? ": warning: " : ": ")
       << problem.message;
}

namespace {

using testing::check_occasion_file;

using namespace std::string_literals;
using Problems = std::vector<OccasionProblem>;
constexpr auto error = OccasionProblem::Severity::error;
constexpr auto warning = OccasionProblem::Severity::warning;

// The block size must not be 0, or the loop would never advance; substr shortens the last block by
// itself. Blocks go on being fed after an end mark or an overlong line, so the check itself has to
// cope with what follows. Empty input reaches finish() alone.
Problems check_in_blocks(std::string_view path, std::string_view bytes, std::size_t block) {
  OccasionFileCheck check(month_of_file(path));
  for (std::size_t at = 0; at < bytes.size(); at += block) check.feed(bytes.substr(at, block));
  check.finish();
  return check.problems();
}

// Ends the messages on impossible dates and follows a semicolon because the reason stands before
// it. The message for a date with a non-digit has no such reason and spells its own ending.
constexpr std::string_view never_shown = "; the line is never shown";

TEST(OccasionCheck, FindsEachRuleBrokenOnItsLine) {
  struct Case {
    const char* label;
    std::string line;
    Problems problems;  // on line 2, after a good first line
  };
  // A wrong kind letter is expected alone, before any look at length or other columns:
  // "s1399abcd9" also has a bad month, year and mark. After a good letter the problems come in
  // column order, as "B1300ab  8x" shows with three. Five characters complete the date, so "S0305"
  // can still match on a Saturday, while "B030" cannot. Repeats in the text are reported once: in
  // "\ta\tb" the tab at column 11 is named and the one at 13 is not.
  const Case cases[] = {
      {"a birthday", "B03051985 Ann", {}},
      {"an occasion without a year or text", "S0305     ", {}},
      {"29 February", "B0229     Leap day", {}},
      {"a weekday mark", "S0305    7Saturdays", {}},
      {"a continuation", "B0305    Cmore", {}},
      {"a continuation of any kind letter", "x0305    Cmore", {}},
      {"a good colour code", "B0305     @X0Bcyan @X1Fwhite on blue", {}},
      {"lower-case kind",
       "b03051985 Ann",
       {{2, error,
         "kind letter 'b' in column 1 is not upper-case: the line gives no bulletin line"}}},
      {"lower-case s, other columns left alone",
       "s1399abcd9",
       {{2, error,
         "kind letter 's' in column 1 is not upper-case: the line gives no bulletin line"}}},
      {"another kind letter",
       "#comment line",
       {{2, error,
         "kind letter '#' in column 1 is neither B nor S: the line gives no bulletin line"}}},
      {"a control byte as kind",
       "\x1b[0m",
       {{2, error,
         "kind letter '\\x1B' in column 1 is neither B nor S: the line gives no bulletin line"}}},
      {"no month 13",
       "B1300     x",
       {{2, error,
         "month and day '1300' in columns 2-5 are no date: there is no month 13" +
             std::string(never_shown)}}},
      {"no month 00",
       "B0012     x",
       {{2, error,
         "month and day '0012' in columns 2-5 are no date: there is no month 00" +
             std::string(never_shown)}}},
      {"no 32 December",
       "B1232     x",
       {{2, error,
         "month and day '1232' in columns 2-5 are no date: month 12 has no day 32" +
             std::string(never_shown)}}},
      {"no 30 February",
       "S0230     x",
       {{2, error,
         "month and day '0230' in columns 2-5 are no date: month 02 has no day 30" +
             std::string(never_shown)}}},
      {"no 31 April",
       "S0431     x",
       {{2, error,
         "month and day '0431' in columns 2-5 are no date: month 04 has no day 31" +
             std::string(never_shown)}}},
      {"no day 00",
       "S0100     x",
       {{2, error,
         "month and day '0100' in columns 2-5 are no date: month 01 has no day 00" +
             std::string(never_shown)}}},
      {"a blank in the date",
       "B03 5     x",
       {{2, error,
         "month and day '03 5' in columns 2-5 are not four digits MMDD: the line is never "
         "shown"}}},
      {"a continuation's date is checked too",
       "B0332    Cmore",
       {{2, error,
         "month and day '0332' in columns 2-5 are no date: month 03 has no day 32" +
             std::string(never_shown)}}},
      {"a year of two digits",
       "B030585   x",
       {{2, error,
         "year '85  ' in columns 6-9 is neither four digits nor four blanks: the bulletin shows "
         "it as it stands"}}},
      {"a year with a tab",
       "B0305\t    x",
       {{2, error,
         "year '\\x09   ' in columns 6-9 is neither four digits nor four blanks: the bulletin "
         "shows it as it stands"}}},
      {"mark 0",
       "B0305    0x",
       {{2, error,
         "mark '0' in column 10 is not a blank, 1-7 or C: the line is shown on Saturdays only"}}},
      {"mark c",
       "B0305    cx",
       {{2, error,
         "mark 'c' in column 10 is not a blank, 1-7 or C: the line is shown on Saturdays only"}}},
      {"mark 8",
       "B0305    8x",
       {{2, error, "mark '8' in column 10 is not a blank, 1-7 or C: the line is never shown"}}},
      {"mark 9",
       "S0305    9x",
       {{2, error, "mark '9' in column 10 is not a blank, 1-7 or C: the line is never shown"}}},
      {"nine characters",
       "B0305    ",
       {{2, error,
         "only 9 characters, fewer than the 10 columns before the text (LMMDDYYYYZ): a run on a "
         "Saturday of its date writes an entry line with no text for it"}}},
      {"five characters",
       "S0305",
       {{2, error,
         "only 5 characters, fewer than the 10 columns before the text (LMMDDYYYYZ): a run on a "
         "Saturday of its date writes an entry line with no text for it"}}},
      {"four characters: no date",
       "B030",
       {{2, error,
         "only 4 characters, fewer than the 10 columns before the text (LMMDDYYYYZ): the line is "
         "never shown"}}},
      {"one character",
       "S",
       {{2, error,
         "only 1 character, fewer than the 10 columns before the text (LMMDDYYYYZ): the line is "
         "never shown"}}},
      {"several rules on one line",
       "B1300ab  8x",
       {{2, error,
         "month and day '1300' in columns 2-5 are no date: there is no month 13" +
             std::string(never_shown)},
        {2, error,
         "year 'ab  ' in columns 6-9 is neither four digits nor four blanks: the bulletin shows "
         "it as it stands"},
        {2, error, "mark '8' in column 10 is not a blank, 1-7 or C: the line is never shown"}}},
      {"a tab in the text",
       "B0305     Ann\tSmith",
       {{2, warning, "tab in the text at column 14: the bulletin carries it as it stands"}}},
      {"a control byte in the text",
       "B0305     Ann\x07",
       {{2, warning,
         "control byte \\x07 in the text at column 14: the bulletin carries it as it stands"}}},
      {"DEL in a continuation's text",
       "B0305    Cx\x7f",
       {{2, warning,
         "control byte \\x7F in the text at column 12: the bulletin carries it as it stands"}}},
      // IcyBoard, which reads the default form, takes it for a colour.
      {"a lower-case colour digit",
       "B0305     @X0bAnn",
       {{2, warning,
         "colour code '@X0b' at column 11 is not @X and two upper-case hexadecimal digits: the "
         "BBS shows it as text"},
        {2, warning,
         "colour code '@X0b' at column 11: IcyBoard takes @X or @x and two hexadecimal digits "
         "of either case for a colour and does not show it"}}},
      {"a colour code cut short at the end",
       "B0305     Ann @X1",
       {{2, warning,
         "colour code '@X1' at column 15 is not @X and two upper-case hexadecimal digits: the BBS "
         "shows it as text"}}},
      {"a bad code after a good one",
       "B0305     @X0BAnn@XG0",
       {{2, warning,
         "colour code '@XG0' at column 18 is not @X and two upper-case hexadecimal digits: the "
         "BBS shows it as text"}}},
      {"every warning once",
       "B0305     \ta\tb\x01@X@X",
       {{2, warning, "tab in the text at column 11: the bulletin carries it as it stands"},
        {2, warning,
         "control byte \\x01 in the text at column 15: the bulletin carries it as it stands"},
        {2, warning,
         "colour code '@X@X' at column 16 is not @X and two upper-case hexadecimal digits: the "
         "BBS shows it as text"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(check_occasion_file("local.dat", "S0101     New Year\r\n" + c.line + "\r\n"),
              c.problems);
  }
}

TEST(OccasionCheck, ContinuationNeedsALineBeforeIt) {
  const std::string message =
      "continuation line (C in column 10) comes first in the file: there is no line for it to "
      "continue";
  EXPECT_EQ(check_occasion_file("local.dat", "B0305    Cmore\r\nB0305    Cmore\r\n"),
            (Problems{{1, error, message}}));
  // Empty lines before it are no line to continue.
  EXPECT_EQ(check_occasion_file("local.dat", "\r\n\r\nB0305    Cmore\r\n"),
            (Problems{{3, error, message}}));
  EXPECT_EQ(check_occasion_file("local.dat", "B0305     Ann\r\nB0305    Cmore\r\n"), Problems{});
}

TEST(OccasionCheck, MonthFileLinesMustBeOfItsMonth) {
  const std::string bytes = "B0305     Ann\r\nB0405     Bob\r\nS0431     x\r\n";
  // The date is judged before the month: 0431 is also outside March, but as it is no date at all
  // it gets that one error and not a second for the month.
  const Problems april_in_march = {
      {2, error,
       "month and day '0405' in columns 2-5 are not in month 03: the month file is read only in "
       "its month, so the line is never shown"},
      {3, error,
       "month and day '0431' in columns 2-5 are no date: month 04 has no day 31; the line is "
       "never shown"}};
  struct Case {
    const char* path;
    bool march;
  };
  // The part after the last slash has to be the month's name with .dat, in any case of letters.
  // Something before or after it, or a slash at the end, makes it an ordinary file.
  const Case cases[] = {{"Mar.dat", true},    {"/srv/bbs/MAR.DAT", true}, {"mar.Dat", true},
                        {"local.dat", false}, {"Mar.dat.bak", false},     {"xMar.dat", false},
                        {"Mar.dat/", false},  {"notes.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Problems problems = check_occasion_file(c.path, bytes);
    if (c.march) {
      EXPECT_EQ(problems, april_in_march);
    } else {
      // Without a month, 0405 is a good date, so the first problem goes; 0431 stays wrong in any
      // file.
      EXPECT_EQ(problems, Problems(april_in_march.begin() + 1, april_in_march.end()));
    }
  }
  EXPECT_EQ(month_of_file("Dec.dat"), 12);
  EXPECT_EQ(month_of_file("jan.dat"), 1);
  EXPECT_EQ(month_of_file("local.dat"), std::nullopt);
}

TEST(OccasionCheck, NumbersLinesAsARunCutsThem) {
  struct Case {
    const char* label;
    std::string bytes;
    std::size_t bad_line;
  };
  const Case cases[] = {
      {"CR LF", "B0305     a\r\n\r\nb0305     c\r\n", 3},
      {"CR alone", "B0305     a\r\rb0305     c\r", 3},
      {"LF alone", "B0305     a\n\nb0305     c\n", 3},
      {"LF CR is two ends", "B0305     a\n\rb0305     c", 3},
      {"no end on the last line", "B0305     a\r\nb0305     c", 2},
      {"00h dropped, even inside CR LF",
       "B03\0"
       "05     a\r\0\nb0305 c"s,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Problems problems = check_occasion_file("local.dat", c.bytes);
    // ASSERT stops the case here, since problems[0] below must not be read from an empty list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, c.bad_line);
    EXPECT_TRUE(problems[0].message.starts_with("kind letter 'b'")) << problems[0].message;
  }
}

TEST(OccasionCheck, EndOfFileMarkHidesTheRest) {
  struct Case {
    const char* label;
    std::string bytes;
    Problems problems;
  };
  const std::string hides = "end-of-file mark (1Ah) hides the ";
  const std::string no_further = " after it: a run reads no further";
  // Only non-empty lines after the mark are counted, and the rest of the mark's own line is one of
  // them: "tail" and the line after it make 2. A further mark also parts lines, so "a", mark, "b"
  // makes 2. With nothing but line ends and 00h behind it, the mark is no problem. The error
  // carries the number of the line where the mark stands. The literals are split because a hex
  // escape would swallow a following letter such as 'b'.
  const Case cases[] = {
      {"at a line start, bad lines after it unchecked",
       "B0305     a\r\n\x1A"
       "b0305     b\r\nB1399     c\r\n",
       {{2, error, hides + "2 lines" + no_further}}},
      {"in a line, the rest of it counted",
       "b0305     a\x1A"
       "tail\r\nB0305     b\r\n",
       {{1, error,
         "kind letter 'b' in column 1 is not upper-case: the line gives no bulletin line"},
        {1, error, hides + "2 lines" + no_further}}},
      {"one line hidden",
       "B0305     a\r\n\x1A\r\nB0305     b",
       {{2, error, hides + "line" + no_further}}},
      {"a second mark counts on",
       "\x1A"
       "a\x1A"
       "b\r\n\x1A",
       {{1, error, hides + "2 lines" + no_further}}},
      {"last byte", "B0305     a\r\n\x1A", {}},
      {"only line ends and 00h after it", "B0305     a\r\n\x1A\r\n\0\r\n"s, {}},
      {"first byte of an empty file", "\x1A", {}},
  };
  for (const Case& c : cases) {
    // Blocks of 1 part the mark from all that it hides, so the count has to build up over many
    // feeds; 4096 holds each file whole.
    for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.label) + ", blocks of " + std::to_string(block));
      EXPECT_EQ(check_in_blocks("local.dat", c.bytes, block), c.problems);
    }
  }
}

TEST(OccasionCheck, LineOverTheLimitEndsTheCheck) {
  const std::size_t limit = max_line_length;
  // The limit includes the ten columns before the text, so the text has limit - 10 characters.
  // With the 12 columns set before it, the width is limit - 10 + 12 = limit + 2.
  const std::string longest = "B0305     " + std::string(limit - 10, 'x');
  // " Born     : " and the text, 12 columns more than the line's text.
  EXPECT_EQ(check_occasion_file("local.dat", "B0305     a\r\n" + longest + "\r\nb0305     c\r\n"),
            (Problems{{2, warning,
                       "its line in the bulletin is " + std::to_string(limit + 2) +
                           " columns wide, more than 79: an 80-column screen wraps it, cutting a "
                           "word where the row ends"},
                      {3, error,
                       "kind letter 'b' in column 1 is not upper-case: the line gives no bulletin "
                       "line"}}));
  // The overlong line is the last thing reported. It gets no warning for its width, and neither
  // the bad kind letter nor the end mark after it is mentioned.
  const Problems cut_off = {
      {2, error,
       "line longer than 32766 characters: a run fails here, and the rest of the file is not "
       "checked"}};
  // Blocks of 1000 spread the long line over many feeds, so its length has to be added up; the
  // larger size takes the file in one.
  for (std::size_t block : {std::size_t{1000}, std::size_t{1} << 20}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(check_in_blocks("local.dat",
                              "B0305     a\r\n" + longest + "x\r\nb0305     c\r\n\x1A\r\nB", block),
              cut_off);
    // No line end follows here: one character too many is enough for the error.
    EXPECT_EQ(check_in_blocks("local.dat", "B0305     a\r\n" + longest + "x", block), cut_off);
  }
}

TEST(OccasionCheck, SameProblemsWhateverTheBlocks) {
  const std::string bytes =
      "S0101     New Year\r\nb0102     x\rB1300ab  8@X0g\n\r\n\0B0305    Cmore\tx\r\n"
      "B0305\r\nS0230     \x07\r\n\x1A"
      "B0101\r\nx\r\n"s;
  const Problems whole = check_occasion_file("Jan.dat", bytes);
  // Comparing runs with each other would not notice a problem missing from both, so the count is
  // fixed first.
  ASSERT_EQ(whole.size(), 11u);
  // A block size of n puts a boundary after byte n, so with all sizes tried the file is parted at
  // each of its positions.
  for (std::size_t block = 1; block <= bytes.size(); ++block) {
    SCOPED_TRACE(block);
    ASSERT_EQ(check_in_blocks("Jan.dat", bytes, block), whole);
  }
}

}  // namespace
}  // namespace anscbbs
