#include "app/program_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/date_argument.h"

namespace anscbbs {
namespace {

constexpr Date today{2024, 2, 28};

ProgramOptions parse(std::span<const std::string_view> arguments) {
  return parse_program_options(arguments, today);
}

TEST(ProgramOptions, OptionsComeOnlyBeforeTheTail) {
  const std::string_view arguments[] = {"--date=1996-03-05", "today.txt", "--help", "x"};
  const ProgramOptions options = parse(arguments);
  ASSERT_TRUE(options.date);
  EXPECT_EQ(*options.date, (Date{1996, 3, 5}));
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.command_line, "today.txt --help x");

  const std::string_view after_end[] = {"--", "--date=1996-03-05", "b"};
  const ProgramOptions ended = parse(after_end);
  EXPECT_FALSE(ended.date);
  EXPECT_EQ(ended.command_line, "--date=1996-03-05 b");

  const std::string_view flags[] = {"--help", "--version"};
  const ProgramOptions both = parse(flags);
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
      // Options may follow --show, as they follow --check, up to its file.
      {{"--show", "--codes=ansi", "today.ans"}, "today.ans", false},
      {{"--show", "--", "-x"}, "-x", false},
      {{"--show", "--", "--help"}, "--help", false},
      {{"--show", "My Bulletin.txt"}, "My Bulletin.txt", false},
      {{"--date=1996-03-05", "--show=/srv/bbs/today.txt"}, "/srv/bbs/today.txt", true},
      {{"--", "--show=x"}, std::nullopt, false},
      {{"today.txt", "--show", "x"}, std::nullopt, false},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramOptions options = parse(c.arguments);
    EXPECT_EQ(options.show, c.show);
    EXPECT_EQ(options.date.has_value(), c.dated);
    EXPECT_FALSE(options.help);
    if (c.show) {
      EXPECT_EQ(options.command_line, "");
    }
  }
}

TEST(ProgramOptions, TakesTheGnuForms) {
  using Words = std::vector<std::string>;
  struct Case {
    std::vector<std::string_view> arguments;
    bool help = false;
    bool version = false;
    std::optional<Date> date = std::nullopt;
    Words directories = {};
    std::optional<Words> check = std::nullopt;
    std::string command_line = "";
  };
  const Case accepted[] = {
      {.arguments = {"-h"}, .help = true},
      {.arguments = {"-V"}, .version = true},
      {.arguments = {"-h", "--version"}, .help = true, .version = true},
      {.arguments = {"--date", "1996-03-05", "out"},
       .date = Date{1996, 3, 5},
       .command_line = "out"},
      {.arguments = {"--date=tomorrow", "out"}, .date = Date{2024, 2, 29}, .command_line = "out"},
      {.arguments = {"--date", "-1", "out"}, .date = Date{2024, 2, 27}, .command_line = "out"},
      {.arguments = {"-C", "/srv/bbs", "out", "runbbs"},
       .directories = {"/srv/bbs"},
       .command_line = "out runbbs"},
      {.arguments = {"-C/srv", "--directory=bbs", "--directory", "..", "out"},
       .directories = {"/srv", "bbs", ".."},
       .command_line = "out"},
      {.arguments = {"-C", "-h", "ADD"}, .directories = {"-h"}, .command_line = "ADD"},
      {.arguments = {"-", "x"}, .command_line = "- x"},
      {.arguments = {"--", "-h", "-V"}, .command_line = "-h -V"},
      {.arguments = {"out", "-h", "--date=x"}, .command_line = "out -h --date=x"},
      {.arguments = {"--check"}, .check = Words{}},
      {.arguments = {"--check", "Mar.dat", "-x", "--", "my file.dat"},
       .check = Words{"Mar.dat", "-x", "--", "my file.dat"}},
      {.arguments = {"--check", "--", "-odd.dat"}, .check = Words{"-odd.dat"}},
      // Options go on after --check up to its first file; from there on every
      // word is a file.
      {.arguments = {"--check", "--", "-x", "-h"}, .check = Words{"-x", "-h"}},
      {.arguments = {"--check", "--", "--", "-V"}, .check = Words{"--", "-V"}},
      {.arguments = {"-C", "/srv/bbs", "--check", "local.dat"},
       .directories = {"/srv/bbs"},
       .check = Words{"local.dat"}},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramOptions options = parse(c.arguments);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    EXPECT_EQ(options.date, c.date);
    EXPECT_EQ(options.directories, c.directories);
    EXPECT_EQ(options.check, c.check);
    EXPECT_EQ(options.command_line, c.command_line);
    EXPECT_FALSE(options.show);
  }
}

TEST(ProgramOptions, DateWordsCountFromToday) {
  struct Case {
    std::string_view text;
    Date today;
    std::optional<Date> day;
  };
  const Case cases[] = {
      {"today", {2024, 2, 28}, Date{2024, 2, 28}},
      {"tomorrow", {2024, 2, 28}, Date{2024, 2, 29}},
      {"tomorrow", {2023, 2, 28}, Date{2023, 3, 1}},
      {"yesterday", {2024, 3, 1}, Date{2024, 2, 29}},
      {"+0", {2024, 2, 28}, Date{2024, 2, 28}},
      {"-0", {2024, 2, 28}, Date{2024, 2, 28}},
      {"+2", {2024, 12, 31}, Date{2025, 1, 2}},
      {"-366", {2024, 12, 31}, Date{2023, 12, 31}},
      {"+0000001", {2024, 2, 28}, Date{2024, 2, 29}},
      {"+2913115", {2024, 2, 28}, Date{9999, 12, 31}},
      {"+2913116", {2024, 2, 28}, std::nullopt},
      {"-738943", {2024, 2, 28}, Date{1, 1, 1}},
      {"-738944", {2024, 2, 28}, std::nullopt},
      {"+99999999", {2024, 2, 28}, std::nullopt},
      {"tomorrow", {9999, 12, 31}, std::nullopt},
      {"yesterday", {1, 1, 1}, std::nullopt},
      {"1996-03-05", {2024, 2, 28}, Date{1996, 3, 5}},
      {"Today", {2024, 2, 28}, std::nullopt},
      {"+", {2024, 2, 28}, std::nullopt},
      {"+-1", {2024, 2, 28}, std::nullopt},
      {"+1d", {2024, 2, 28}, std::nullopt},
      {" +1", {2024, 2, 28}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(parse_date_argument(c.text, c.today), c.day);
  }
}

TEST(ProgramOptions, RefusesBadArgumentsWithExactMessages) {
  constexpr std::string_view bad_date =
      ": expected YYYY-MM-DD, today, tomorrow, yesterday, +N or -N days, a real day of the years "
      "0001 to 9999";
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
      {{"--date=tomorow", "out"}, "invalid date 'tomorow'" + std::string(bad_date)},
      {{"--date", "+3000000", "out"}, "invalid date '+3000000'" + std::string(bad_date)},
      {{"--date", "someday"}, "invalid date 'someday'" + std::string(bad_date)},
      {{"--date"}, "option '--date' needs a date"},
      {{"-x", "out"}, "unknown option '-x'"},
      {{"-hV"}, "unknown option '-hV'"},
      {{"-\x1b"}, "unknown option '-\\x1B'"},
      {{"--directoryx=a"}, "unknown option '--directoryx=a'"},
      {{"-c", "a.dat"}, "unknown option '-c'"},
      {{"-C"}, "option '-C' needs a folder name"},
      {{"-C", ""}, "option '-C' needs a folder name"},
      {{"--directory"}, "option '--directory' needs a folder name"},
      {{"--directory=", "out"}, "option '--directory' needs a folder name"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--version=2"}, "option '--version' takes no value"},
      {{"--check=Mar.dat"}, "option '--check' takes no value"},
      {{"--check", "--show=a.txt"}, "options '--show' and '--check' do not go together"},
      {{"--show", "--check", "a.txt"}, "options '--show' and '--check' do not go together"},
      {{"--show", "a.txt", "--check"},
       "unexpected argument '--check' after --show: it shows one file and writes none"},
      {{"--show", "My Bulletin.txt", "--"},
       "unexpected argument '--' after --show: it shows one file and writes none"},
      {{"--show", "--codes=ansi"}, "option '--show' needs a file name"},
      {{"--show", "--", ""}, "option '--show' needs a file name"},
      {{"--codes=ANSI", "out"},
       "invalid form of colour codes 'ANSI': expected at-x, ansi, pipe, ctrl-a or none"},
      {{"--codes=", "out"},
       "invalid form of colour codes '': expected at-x, ansi, pipe, ctrl-a or none"},
      {{"--codes"}, "option '--codes' needs a form of colour codes"},
      {{"--encoding=utf8", "out"}, "invalid encoding 'utf8': expected cp437 or utf-8"},
      {{"--encoding"}, "option '--encoding' needs an encoding"},
      {{"--codesx=ansi"}, "unknown option '--codesx=ansi'"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    try {
      parse(c.arguments);
      ADD_FAILURE() << "accepted";
    } catch (const OptionError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(ProgramOptions, CodesAndEncodingChooseTheBulletinsForm) {
  struct Case {
    std::vector<std::string_view> arguments;
    BulletinForm form;
    std::string command_line;
  };
  const Case accepted[] = {
      {{"out", "--codes=ansi"}, {}, "out --codes=ansi"},
      {{"--codes=ansi", "out"}, {CodeForm::ansi}, "out"},
      {{"--codes", "pipe", "--encoding", "utf-8", "out"},
       {CodeForm::pipe, TextEncoding::utf8},
       "out"},
      {{"--encoding=cp437", "--codes=ctrl-a", "out"}, {CodeForm::ctrl_a}, "out"},
      {{"--codes=pipe", "--codes=none", "out"}, {CodeForm::none}, "out"},
      {{"--codes=at-x", "--show", "b.txt"}, {}, ""},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramOptions options = parse(c.arguments);
    EXPECT_EQ(bulletin_form(options), c.form);
    EXPECT_EQ(options.command_line, c.command_line);
  }
  EXPECT_EQ(parse(std::vector<std::string_view>{"--codes=none", "--check", "a.dat"}).codes,
            CodeForm::none);
  EXPECT_EQ(parse(std::vector<std::string_view>{"--check", "--codes=pipe", "a.dat"}).codes,
            CodeForm::pipe);
}

TEST(ProgramOptions, ParsesRealDaysOfTheWholeRange) {
  EXPECT_EQ(parse_iso_date("2000-02-29"), (Date{2000, 2, 29}));
  EXPECT_EQ(parse_iso_date("0001-01-01"), (Date{1, 1, 1}));
  EXPECT_EQ(parse_iso_date("9999-12-31"), (Date{9999, 12, 31}));
}

}  // namespace
}  // namespace anscbbs
