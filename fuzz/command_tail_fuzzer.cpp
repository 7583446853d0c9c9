// Arbitrary argument lists through the options, the command tail, the mode
// choice and the split, and every date the options accept through the
// calendar.
//
// Input: the arguments, each ended by a 00h byte (the last one by the end).

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_tail.h"
#include "app/date_argument.h"
#include "app/mode.h"
#include "app/program_options.h"
#include "bulletin/calendar.h"
#include "invariant.h"
#include "platform/files/file_name_rules.h"

namespace {

using namespace anscbbs;

using fuzzing::check;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void check_tail(std::string_view command_line) {
  const CommandTail tail = form_command_tail(command_line);
  const std::size_t first = command_line.find_first_not_of(' ');
  const std::string_view expected =
      first == std::string_view::npos ? std::string_view() : command_line.substr(first);
  check(tail.as_typed == expected, "the tail is the line without its leading blanks");
  check(tail.text.size() == tail.as_typed.size(), "upper-casing keeps the length");
  for (std::size_t i = 0; i < tail.text.size(); ++i) {
    check(tail.text[i] == upper(tail.as_typed[i]), "only a-z upper-cased");
  }

  const Mode mode = choose_mode(tail);
  check((mode == Mode::add) == (tail.text == "ADD"), "ADD alone is ADD mode");
  check((mode == Mode::usage) == tail.text.empty(), "an empty tail is the usage message");
  if (mode != Mode::bulletin_run) return;

  const BulletinRunCommand command = split_command_tail(tail);
  check(!command.output_path.empty(), "the output path is never empty");
  check(command.output_path.find(' ') == std::string::npos, "only a blank ends the path");
  check(tail.as_typed.starts_with(command.output_path), "the path as typed");
  const bool has_blank = tail.text.find(' ') != std::string::npos;
  const std::string rejoined = form_command_tail(command.output_path).text +
                               (has_blank ? " " : "") + command.bbs_command_line;
  check(rejoined == tail.text, "path, one blank and command rejoin to the tail");

  // The platform's name rules take any path without crashing: they accept it
  // or throw the failure the report shows.
  try {
    check_file_name(command.output_path, Location{0, 0});
    for (char c : command.output_path) {
      const auto byte = static_cast<unsigned char>(c);
      check(byte >= 0x20 && byte != 0x7F &&
                std::string_view("*?\"+,;<=>[]|:").find(c) == std::string_view::npos,
            "a refused character is refused");
    }
  } catch (const Failure& failure) {
    check(failure.text() == "Bad file name" || failure.text() == "Device unavailable",
          "a path refused as a bad name or a drive");
  }
}

void check_date(Date date) {
  check(date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
            date.day >= 1 && date.day <= 31,
        "an accepted date is a day of the years 1 to 9999");
  const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                        std::chrono::month(static_cast<unsigned>(date.month)),
                                        std::chrono::day(static_cast<unsigned>(date.day))};
  check(ymd.ok(), "an accepted date exists");
  char iso[11];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date.year, date.month, date.day);
  check(parse_iso_date(iso) == date, "the date reads back");

  const std::string text = date_text(date);
  check(text.size() == 10, "the date text is MM-DD-YYYY");
  // Saturday is 0 in the calendar's count and 6 in the standard library's.
  const unsigned standard = std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding();
  check(work_out_day_numbers(text).weekday_index == static_cast<int>((standard + 1) % 7),
        "the calendar's weekday is the real one");
  check(work_out_run_day(date).month_file == std::string(month_abbreviation(date.month)) + ".dat",
        "the month file of the date's month");
}

// Among a directory's entries, the name itself, else the first in byte order
// that differs from it in letter case only.
void check_case_blind(std::string_view name, const std::vector<std::string>& entries) {
  const std::optional<std::string> match = match_case_blind(name, entries);
  const auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
  };
  const bool exact = std::find(entries.begin(), entries.end(), name) != entries.end();
  std::optional<std::string> first;
  for (const std::string& entry : entries) {
    if (lower(entry) == lower(name) && (!first || entry < *first)) first = entry;
  }
  check(exact ? match == std::string(name) : match == first, "the case-blind match");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> arguments;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    arguments.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (input.empty()) arguments.clear();

  ProgramOptions options;
  try {
    options = parse_program_options(arguments, Date{2026, 3, 5});
  } catch (const OptionError& error) {
    // The message quotes the argument as given, line ends and all (reported
    // as a fault of the option handling); any other line end would be new.
    const bool argument_has_line_end = std::ranges::any_of(
        arguments, [](std::string_view a) { return a.find('\n') != std::string_view::npos; });
    check(argument_has_line_end ||
              std::string_view(error.what()).find('\n') == std::string_view::npos,
          "an option error is one line");
    bool option_seen = false;
    for (std::string_view argument : arguments) {
      if (argument.size() < 2 || !argument.starts_with('-')) break;
      if (argument == "--") break;
      option_seen = true;
    }
    check(option_seen, "only an option is an option error");
    return 0;
  }

  // The command line is the arguments after the options, joined by single
  // blanks: it starts with an argument that is no option or follows "--".
  bool found = false;
  for (std::size_t n = 0; n <= arguments.size() && !found; ++n) {
    if (n < arguments.size() && arguments[n].starts_with("--") &&
        !(n > 0 && arguments[n - 1] == "--")) {
      continue;
    }
    std::string joined;
    for (std::size_t i = n; i < arguments.size(); ++i) {
      if (i > n) joined += ' ';
      joined += arguments[i];
    }
    found = options.command_line == joined;
  }
  check(found, "the command line is the arguments after the options");
  if (options.date) check_date(*options.date);
  check_tail(options.command_line);
  check_tail(input);
  if (!arguments.empty()) {
    check_case_blind(arguments[0],
                     std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  }
  return 0;
}
