#include "bulletin/reading/occasion_line_cutter.h"

#include <algorithm>
#include <string>

namespace anscbbs {

void OccasionLineCutter::too_long() const {
  throw Failure(failure_text::line_too_long, too_long_at_,
                {{},
                 FailureCause::Step::reading_or_writing,
                 "a line is longer than " + std::to_string(max_line_length) + " characters"});
}

void OccasionLineCutter::carry_without_nuls(const char* first, const char* last) {
  // A stretch at a time, so that a long run of 00h bytes, which the line's
  // length does not count, never needs room of its size.
  constexpr std::size_t stretch = 4096;
  char kept[stretch];
  while (first != last) {
    const char* const end = first + std::min(stretch, static_cast<std::size_t>(last - first));
    carry(kept, copy_without_nuls(first, end, kept));
    first = end;
  }
}

void OccasionLineCutter::check_line_lengths(const char* first, const char* last) const {
  // Lines are found by their last CR or LF within each stretch of
  // max_line_length + 1 bytes: only a stretch without one holds a longer line.
  while (static_cast<std::size_t>(last - first) > max_line_length) {
    const char* end = first + max_line_length + 1;
    while (end != first && end[-1] != '\r' && end[-1] != '\n') --end;
    if (end == first) too_long();
    first = end;
  }
}

}  // namespace anscbbs
