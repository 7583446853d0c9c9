#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bulletin/calendar.h"
#include "bulletin/reading/occasion_file_pass.h"

namespace anscbbs::bench {

// The benchmarks' day, a Tuesday, and the bulletin run's block size.
inline constexpr Date benchmark_day{1996, 3, 5};
inline constexpr std::size_t run_block_size = 64 * 1024;

// What a bulletin run does with the blocks it reads of an occasion file,
// without the reading: the lines of the day selected from all.
class RunSelection {
 public:
  explicit RunSelection(Date day)
      : key_(todays_key(date_text(day))),
        weekday_(work_out_day_numbers(date_text(day)).weekday_index) {}

  // The number of lines selected from all, fed in the run's blocks.
  std::size_t count(std::string_view all) const {
    OccasionFilePass selection(key_, weekday_, Location{});
    bool open = true;
    for (std::size_t at = 0; open && at < all.size(); at += run_block_size) {
      open = selection.feed(all.substr(at, run_block_size));
    }
    if (open) selection.finish();
    return selection.selected().size();
  }

 private:
  std::string key_;
  int weekday_;
};

}  // namespace anscbbs::bench
