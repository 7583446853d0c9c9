#include "bulletin/bulletin_layout.h"

#include "anscbbs_version.h"
#include "bulletin/code_forms.h"
#include "bulletin/occasion_line_format.h"

namespace anscbbs {

std::vector<std::string> header_block(const HeaderFields& fields) {
  std::string date_line = "@X0A" + std::string(27, ' ');
  date_line += fields.weekday_name;
  date_line += ' ';
  date_line += fields.month_abbreviation;
  date_line += ' ' + fields.day_text + ", " + fields.year_text;
  return {
      "@X0E" + std::string(13, ' ') + "ANNIVERSCOPE ver. " + std::string(release) +
          std::string(3, ' ') + std::string(edition),
      "@X09" + std::string(29, ' ') + "Tolvane Software",
      " ",
      "@X04 " + std::string(78, '_'),
      date_line,
      "@X04 " + std::string(78, '='),
      "@X0B ",
  };
}

bool append_entry_line(std::string_view line, std::string& out) {
  const std::string_view kind = occasion_line::kind.in(line);
  const std::string_view year = occasion_line::year.in(line);
  const std::string_view mark = occasion_line::mark.in(line);
  // A line shorter than 10 characters has an empty text.
  const std::string_view text = occasion_line::text.in(line);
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

std::size_t visible_columns(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '@' && attribute_code_at(line.substr(i))) {
      i += 4;
      continue;
    }
    ++columns;
    ++i;
  }
  return columns;
}

std::optional<std::string> too_wide_entry_line(std::string_view occasion_line) {
  std::string entry;
  if (!append_entry_line(occasion_line, entry)) return std::nullopt;
  const std::size_t columns = visible_columns(entry);
  if (columns <= widest_entry_line) return std::nullopt;
  return "its line in the bulletin is " + std::to_string(columns) + " columns wide, more than " +
         std::to_string(widest_entry_line) +
         ": an 80-column screen wraps it, cutting a word where the row ends";
}

std::vector<std::string> trailer(std::string_view bbs_command_line) {
  return {" ", " ", std::string(bbs_command_line)};
}

}  // namespace anscbbs
