/*
 * Tests how wide an entry's line becomes in the bulletin and which pieces of its text a reader
 * would take for codes. visible_columns counts what shows, too_wide_entry_line judges one raw line
 * together with the words the bulletin puts before the text, and OccasionFileCheck reports both
 * matters by line number. The helper that runs the check gathers its messages, and too_wide spells
 * the expected one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletin_layout.h"
#include "bulletin/occasion_check.h"

namespace anscbbs {
namespace {

using namespace std::string_literals;

std::string too_wide(std::size_t columns) {
  return "its line in the bulletin is " + std::to_string(columns) +
         " columns wide, more than 79: an 80-column screen wraps it, cutting a word where the "
         "row ends";
}

// No month is given, so no line is held to one. finish() has to follow feed(), since a last line
// without a line end is complete only then.
std::vector<std::string> warnings(std::string_view bytes, CodeForm codes = CodeForm::at_x) {
  OccasionFileCheck check(std::nullopt, false, HighBytes::escaped, codes);
  check.feed(bytes);
  check.finish();
  std::vector<std::string> messages;
  for (const OccasionProblem& problem : check.problems()) {
    // A function that returns a value cannot use ASSERT, so a wrong severity fails the test and
    // the messages are still gathered.
    EXPECT_EQ(problem.severity, OccasionProblem::Severity::warning) << problem.message;
    messages.push_back(std::to_string(problem.line) + ": " + problem.message);
  }
  return messages;
}

TEST(EntryWidth, ColumnsOnTheScreenLeaveTheCodesOut) {
  EXPECT_EQ(visible_columns(""), 0u);
  EXPECT_EQ(visible_columns("@X0B Born @X0C1985:@X0B Tobiah"), 18u);
  // Only what the BBS reads as a code takes no column.
  EXPECT_EQ(visible_columns("@X0b@X0@X"), 9u);
  // The high byte and the tab count one column each and "|07" counts three, as a pipe code is
  // plain text here: 1 + 1 + 3 = 5.
  EXPECT_EQ(visible_columns("\xc4\t|07"), 5u);
}

TEST(EntryWidth, TheWidestLineAnEightyColumnScreenShowsOnOneRow) {
  // " Born 1985: " is 12 columns, "   In 1975 " 11, a continuation 13.
  struct Case {
    std::string line;
    std::optional<std::string> problem;
  };
  // The last width that passes is 79: 12 + 67 with a birth year, 11 + 68 after "In 1975", 13 + 66
  // for a continuation. A code cut short counts as text, so "@X0" makes 12 + 67 + 3 = 82.
  const Case cases[] = {
      {"B03051985 " + std::string(67, 'x'), std::nullopt},
      {"B03051985 " + std::string(68, 'x'), too_wide(80)},
      {"B0305     " + std::string(67, 'x'), std::nullopt},
      {"S03051975 " + std::string(68, 'x'), std::nullopt},
      {"S03051975 " + std::string(69, 'x'), too_wide(80)},
      {"S0305     " + std::string(69, 'x'), too_wide(80)},
      {"B0305    C" + std::string(66, 'x'), std::nullopt},
      {"B0305    C" + std::string(67, 'x'), too_wide(80)},
      {"B0305    C" + std::string(128, 'x'), too_wide(141)},
      // Codes of the text take no column; codes that are none do.
      {"B03051985 " + std::string(67, 'x') + "@X0F@X1E", std::nullopt},
      {"B03051985 " + std::string(67, 'x') + "@X0", too_wide(82)},
      // A line that gives no bulletin line is no line too wide.
      {"X0305     " + std::string(100, 'x'), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(too_wide_entry_line(c.line), c.problem);
  }
}

TEST(EntryWidth, CheckWarnsOfEachLineTooWide) {
  const std::string wide = "B0305     " + std::string(100, 'w');
  // The widths are 12 + 100 = 112 and 13 + 70 = 83. The third line has no line end, so its warning
  // needs finish().
  EXPECT_EQ(warnings("B0305     short\r\n" + wide + "\r\nB0305    C" + std::string(70, 'c')),
            (std::vector<std::string>{"2: " + too_wide(112), "3: " + too_wide(83)}));
}

TEST(EntryWidth, CheckWarnsOfTextTheFormReadsAsItsOwnCode) {
  const std::string line = "B0305     pay |10 or |5 \x1b[5m";
  // The control byte at column 25 is expected before the codes at 15 and 22, so the warnings do
  // not go by column.
  EXPECT_EQ(warnings(line, CodeForm::pipe),
            (std::vector<std::string>{
                "1: control byte \\x1B in the text at column 25: the bulletin carries it as it "
                "stands",
                "1: pipe code '|10' in the text at column 15: a BBS that reads pipe codes takes "
                "it for a colour and does not show it",
                // WWIV reads a bar and one digit as a colour (code_forms_test.cpp).
                "1: pipe code '|5' in the text at column 22: WWIV takes a bar and one digit for a "
                "colour and does not show it"}));
  // One escape byte brings two warnings here, as a control byte and as the start of a sequence;
  // the bars bring none.
  EXPECT_EQ(warnings(line, CodeForm::ansi),
            (std::vector<std::string>{
                "1: control byte \\x1B in the text at column 25: the bulletin carries it as it "
                "stands",
                "1: escape byte (1Bh) in the text at column 25: an ANSI terminal takes what "
                "follows for a control sequence, not for text"}));
  // The Ctrl-A form writes a Ctrl-A byte of the text as Ctrl-A A; "|10" and
  // an escape byte are nothing to the forms that do not read them.
  for (const CodeForm form : {CodeForm::at_x, CodeForm::ctrl_a, CodeForm::none}) {
    EXPECT_EQ(warnings("B0305     pay |10 \x01 due", form),
              (std::vector<std::string>{"1: control byte \\x01 in the text at column 19: the "
                                        "bulletin carries it as it stands"}));
  }
  // A bar counts only with a digit right after it: "|x1", "| 10" and a bar that ends the text
  // bring no warning.
  EXPECT_EQ(warnings("B0305     |x1 | 10 |", CodeForm::pipe), std::vector<std::string>{});
  EXPECT_EQ(warnings("B0305     |1 |x1 | 10 |", CodeForm::pipe),
            (std::vector<std::string>{"1: pipe code '|1' in the text at column 11: WWIV takes a "
                                      "bar and one digit for a colour and does not show it"}));
}

}  // namespace
}  // namespace anscbbs
