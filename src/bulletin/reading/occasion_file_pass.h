#pragma once

#include <string>
#include <string_view>

#include "bulletin/day_rule.h"
#include "bulletin/reading/occasion_line_cutter.h"
#include "bulletin/reading/packed_lines.h"
#include "platform/failure.h"

namespace anscbbs {

// Today's lines of one occasion file, fed block by block as it is read.
class OccasionFilePass {
 public:
  OccasionFilePass(std::string_view todays_key, int weekday_index, Location too_long_at)
      : key_(todays_key), today_(todays_key, weekday_index), cutter_(too_long_at) {}

  // False once the end-of-file mark has been met; throws Failure for a line
  // that is too long.
  bool feed(std::string_view block);
  // The physical end of the file.
  void finish();

  PackedLines& selected() { return selected_; }

 private:
  std::string key_;
  DayRule today_;
  OccasionLineCutter cutter_;
  PackedLines selected_;
};

}  // namespace anscbbs
