#pragma once

// The bulletin layer's rules on whole texts, as the tests and fuzz targets
// take them: each over the class or function the program runs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_layout.h"
#include "bulletin/day_rule.h"
#include "bulletin/occasion_check.h"

namespace anscbbs::testing {

// The line as it goes into the selection table, or nothing when the day rule
// does not select it.
inline std::optional<std::string> select_occasion_line(std::string_view line,
                                                       std::string_view todays_key,
                                                       int weekday_index) {
  if (!DayRule(todays_key, weekday_index).selects(line)) return std::nullopt;
  std::string selected(line);
  occasion_line::store_mark(selected);
  return selected;
}

// The entry line for a selected occasion line, or nothing.
inline std::optional<std::string> entry_line(std::string_view occasion_line) {
  std::string line;
  if (!append_entry_line(occasion_line, line)) return std::nullopt;
  return line;
}

// The problems of a whole file held in memory.
inline std::vector<OccasionProblem> check_occasion_file(std::string_view path,
                                                        std::string_view bytes) {
  OccasionFileCheck check(month_of_file(path));
  check.feed(bytes);
  check.finish();
  return check.problems();
}

}  // namespace anscbbs::testing
