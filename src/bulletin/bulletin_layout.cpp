#include "bulletin/bulletin_layout.h"

#include "anscbbs_version.h"

namespace anscbbs {

namespace {

constexpr std::string_view banner_notice = "Linux edition";

// Columns of an occasion line, counted from 1, as the format fixes them.
std::string_view columns(std::string_view line, std::size_t first, std::size_t count) {
  if (first - 1 >= line.size()) return {};
  return line.substr(first - 1, count);
}

}  // namespace

std::vector<std::string> header_block(const HeaderFields& fields) {
  std::string date_line = "@X0A" + std::string(27, ' ');
  date_line += fields.weekday_name;
  date_line += ' ';
  date_line += fields.month_abbreviation;
  date_line += ' ' + fields.day_text + ", " + fields.year_text;
  return {
      "@X0E" + std::string(13, ' ') + "ANNIVERSCOPE ver. " + std::string(release) +
          std::string(3, ' ') + std::string(banner_notice),
      "@X09" + std::string(29, ' ') + "Tolvane Software",
      " ",
      "@X04 " + std::string(78, '_'),
      date_line,
      "@X04 " + std::string(78, '='),
      "@X0B ",
  };
}

bool append_entry_line(std::string_view occasion_line, std::string& out) {
  const std::string_view kind = columns(occasion_line, 1, 1);
  const std::string_view year = columns(occasion_line, 6, 4);
  const std::string_view mark = columns(occasion_line, 10, 1);
  // A line shorter than 10 characters has an empty text.
  const std::string_view text = columns(occasion_line, 11, std::string_view::npos);
  const bool no_year = year == "    ";

  if (mark == "C") {
    out.append(13, ' ');
  } else if (kind == "B") {
    if (no_year) {
      out += "@X0B Born     : ";
    } else {
      out += "@X0B Born @X0C";
      out += year;
      out += ":@X0B ";
    }
  } else if (kind == "S") {
    if (no_year) {
      out += "@X0B           ";
    } else {
      out += "@X0B   In @X0C";
      out += year;
      out += "@X0B ";
    }
  } else {
    return false;
  }
  out += text;
  return true;
}

std::optional<std::string> entry_line(std::string_view occasion_line) {
  std::string line;
  if (!append_entry_line(occasion_line, line)) return std::nullopt;
  return line;
}

std::vector<std::string> trailer(std::string_view bbs_command_line) {
  return {" ", " ", std::string(bbs_command_line)};
}

}  // namespace anscbbs
