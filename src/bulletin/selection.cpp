#include "bulletin/selection.h"

namespace anscbbs {

std::optional<std::string> select_occasion_line(std::string_view line, std::string_view todays_key,
                                                int weekday_index) {
  if (line.size() < 5 || line.substr(1, 4) != todays_key) return std::nullopt;
  // A line of 5 to 9 characters has no mark at all, which counts as 0.
  const bool has_mark = line.size() >= 10;
  const char mark = has_mark ? line[9] : '\0';
  if (mark == ' ' || mark == 'C') return std::string(line);

  std::string selected(line);
  if (mark == '7') selected[9] = '0';
  const int mark_value = has_mark && mark >= '0' && mark <= '9' ? selected[9] - '0' : 0;
  if (mark_value == weekday_index) return selected;
  return std::nullopt;
}

}  // namespace anscbbs
