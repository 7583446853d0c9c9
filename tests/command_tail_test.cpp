/*
 * Tests the steps between the program's arguments and what it is asked to do.
 * parse_program_options takes leading options off and joins the remaining arguments into one
 * command line; form_command_tail, choose_mode and split_command_tail turn such a line into a mode
 * and, for a bulletin, an output path and a BBS command. The two halves are tested apart, each
 * from literal input. Refused options are expected as OptionError.
 */
#include "bulletin/command_tail.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bulletin/program_options.h"

namespace anscbbs {
namespace {

// A command line and its expected result. The last three fields are compared only when mode is
// bulletin.
struct TailCase {
  const char* command_line;
  Mode mode;
  const char* output_path;
  const char* output_path_as_typed;
  const char* bbs_command_line;
};

// Leading spaces are dropped and ASCII letters become capitals, but trailing spaces count: "add"
// chooses Mode::add, while "add " has a space to split at and becomes a bulletin written to ADD.
// The split takes the first space alone, so "out  cmd" keeps the second one in " CMD". A tab does
// not separate; it stays part of the path.
TEST(CommandTail, FormsTheTailAndSplitsIt) {
  const TailCase cases[] = {
      {"", Mode::usage, "", "", ""},
      {"     ", Mode::usage, "", "", ""},
      {"add", Mode::add, "", "", ""},
      {"Add", Mode::add, "", "", ""},
      {"  ADD", Mode::add, "", "", ""},
      {"ADD X", Mode::bulletin, "ADD", "ADD", "X"},
      {"add ", Mode::bulletin, "ADD", "add", ""},
      {"ADDX", Mode::bulletin, "ADDX", "ADDX", ""},
      {"today.txt door /n", Mode::bulletin, "TODAY.TXT", "today.txt", "DOOR /N"},
      {"  today.txt runbbs", Mode::bulletin, "TODAY.TXT", "today.txt", "RUNBBS"},
      {"out  cmd", Mode::bulletin, "OUT", "out", " CMD"},
      {"out\tcmd x", Mode::bulletin, "OUT\tCMD", "out\tcmd", "X"},
      {"\tout cmd", Mode::bulletin, "\tOUT", "\tout", "CMD"},
      {"/srv/bbs/Today.txt", Mode::bulletin, "/SRV/BBS/TODAY.TXT", "/srv/bbs/Today.txt", ""},
      {"out cmd  ", Mode::bulletin, "OUT", "out", "CMD  "},
      {"out caf\xc3\xa9", Mode::bulletin, "OUT", "out", "CAF\xc3\xa9"},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.command_line + "'");
    const CommandTail tail = form_command_tail(c.command_line);
    ASSERT_EQ(choose_mode(tail), c.mode);
    if (c.mode != Mode::bulletin) continue;
    const BulletinCommand command = split_command_tail(tail);
    EXPECT_EQ(command.output_path, c.output_path);
    EXPECT_EQ(command.output_path_as_typed, c.output_path_as_typed);
    EXPECT_EQ(command.bbs_command_line, c.bbs_command_line);
  }
}

// Parsing stops at the first argument that is not an option, so the --help after today.txt is kept
// as text. A -- ends the options too and is itself left out of the line.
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

// Date fields need their full width in ASCII digits and must form a real day: 1900 is no leap
// year, 2000 is. A shortened option such as --dat is not completed.
TEST(ProgramOptions, RefusesMalformedDatesAndUnknownOptions) {
  const char* refused[] = {
      "--date=1996-3-05",  "--date=96-03-05",    "--date=1996-02-30",     "--date=1900-02-29",
      "--date=0000-01-01", "--date=1996-13-01",  "--date=1996-00-10",     "--date=1996-03-00",
      "--date=",           "--date=1996-03-05x", "--date=１９９６-03-05", "--colour",
      "--dat=1996-03-05"};
  for (const char* argument : refused) {
    SCOPED_TRACE(argument);
    const std::string_view arguments[] = {argument, "out"};
    EXPECT_THROW(parse_program_options(arguments), OptionError);
  }
  EXPECT_EQ(parse_iso_date("2000-02-29"), (Date{2000, 2, 29}));
  EXPECT_EQ(parse_iso_date("0001-01-01"), (Date{1, 1, 1}));
  EXPECT_EQ(parse_iso_date("9999-12-31"), (Date{9999, 12, 31}));
}

// --show takes the next argument whatever it looks like, so --help becomes a file name there. A
// closing -- is accepted as long as nothing follows it.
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

  const std::vector<std::string_view> refused[] = {
      {"--show"},
      {"--show="},
      {"--show", "a.txt", "out.txt"},
      {"--show=a.txt", "b"},
      {"--shows=a.txt"},
      {"--show=a.txt", "--", "out.txt"},
  };
  for (const auto& arguments : refused) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EXPECT_THROW(parse_program_options(arguments), OptionError);
  }
}

}  // namespace
}  // namespace anscbbs

namespace anscbbs {
namespace {

// The message quotes the value with its control bytes as \x and two capital hex digits: the
// newline becomes \x0A and cannot break the line.
TEST(ProgramOptions, ErrorMessagesStayOnOneLineAndShowControlBytes) {
  const std::string_view arguments[] = {"--date=1\n2\x1b[2J", "out"};
  try {
    parse_program_options(arguments);
    FAIL() << "no error";
  } catch (const OptionError& error) {
    EXPECT_STREQ(error.what(),
                 "invalid date '1\\x0A2\\x1B[2J': expected YYYY-MM-DD, a real day of the years "
                 "0001 to 9999");
  }
  const std::string_view unknown[] = {"--x\ty"};
  EXPECT_THROW(
      {
        try {
          parse_program_options(unknown);
        } catch (const OptionError& error) {
          EXPECT_STREQ(error.what(), "unknown option '--x\\x09y'");
          // Thrown on so that EXPECT_THROW sees the error; swallowed here, it would count as none
          // thrown.
          throw;
        }
      },
      OptionError);
}

}  // namespace
}  // namespace anscbbs
