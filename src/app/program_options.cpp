#include "app/program_options.h"

#include "app/quoting.h"

namespace anscbbs {

namespace {

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

int to_int(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::optional<Date> parse_iso_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!all_digits(y) || !all_digits(m) || !all_digits(d)) return std::nullopt;
  const Date date{to_int(y), to_int(m), to_int(d)};
  if (date.year < 1 || date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > days_in_month(date.year, date.month)) return std::nullopt;
  return date;
}

ProgramOptions parse_program_options(std::span<const std::string_view> arguments) {
  ProgramOptions options;
  std::size_t next = 0;
  for (; next < arguments.size() && arguments[next].starts_with("--"); ++next) {
    const std::string_view argument = arguments[next];
    if (argument == "--") {
      ++next;
      break;
    }
    if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--show") {
      if (next + 1 == arguments.size()) throw OptionError("option '--show' needs a file name");
      options.show = std::string(arguments[++next]);
    } else if (argument.starts_with("--show=")) {
      options.show = std::string(argument.substr(7));
      if (options.show->empty()) throw OptionError("option '--show' needs a file name");
    } else if (argument.starts_with("--date=")) {
      const std::string_view value = argument.substr(7);
      options.date = parse_iso_date(value);
      if (!options.date) {
        throw OptionError("invalid date " + quoted(value) +
                          ": expected YYYY-MM-DD, a real day of the years 0001 to 9999");
      }
    } else {
      throw OptionError("unknown option " + quoted(argument));
    }
  }
  for (std::size_t i = next; i < arguments.size(); ++i) {
    if (i > next) options.command_line += ' ';
    options.command_line += arguments[i];
  }
  if (options.show && next < arguments.size()) {
    throw OptionError("unexpected argument " + quoted(arguments[next]) +
                      " after --show: it shows one file and writes none");
  }
  return options;
}

}  // namespace anscbbs
