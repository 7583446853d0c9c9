#include "bulletin/day_rule.h"

namespace anscbbs {

DayRule::DayRule(std::string_view todays_key, int weekday_index) : weekday_index_(weekday_index) {
  // A key of any other length can never equal four columns.
  if (todays_key.size() == sizeof key_) {
    std::memcpy(&key_, todays_key.data(), sizeof key_);
    key_valid_ = true;
  }
}

}  // namespace anscbbs
