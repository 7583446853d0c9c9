#include "bulletin/day_rule.h"

namespace anscbbs {

std::optional<std::string> select_occasion_line(std::string_view line, std::string_view todays_key,
                                                int weekday_index) {
  if (!DayRule(todays_key, weekday_index).selects(line)) return std::nullopt;
  std::string selected(line);
  occasion_line::store_mark(selected);
  return selected;
}

DayRule::DayRule(std::string_view todays_key, int weekday_index) : weekday_index_(weekday_index) {
  // A key of any other length can never equal four columns.
  if (todays_key.size() == sizeof key_) {
    std::memcpy(&key_, todays_key.data(), sizeof key_);
    key_valid_ = true;
  }
}

}  // namespace anscbbs
