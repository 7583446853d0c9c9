#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bulletin/calendar.h"

namespace anscbbs {

// The options in front of the command tail, and the arguments that form it.
struct ProgramOptions {
  std::optional<Date> date;  // --date=YYYY-MM-DD: that day instead of the clock
  bool help = false;
  bool version = false;
  std::optional<std::string> show;  // --show PATH or --show=PATH: show that file, write none
  std::string command_line;         // the remaining arguments joined with single blanks
};

// A malformed option; what() is the one-line message for standard error.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options are recognised only while the next argument begins with "--";
// "--" itself ends them. --show takes the next argument as its file, whatever
// it holds, and allows no command tail after it.
ProgramOptions parse_program_options(std::span<const std::string_view> arguments);

// "YYYY-MM-DD" with exactly four, two and two digits, a real day of years 1 to 9999.
std::optional<Date> parse_iso_date(std::string_view text);

}  // namespace anscbbs
