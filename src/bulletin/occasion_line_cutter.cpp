#include "bulletin/occasion_line_cutter.h"

#include <string>

namespace anscbbs {

void OccasionLineCutter::too_long() const {
  throw Failure(failure_text::line_too_long, too_long_at_,
                {{},
                 FailureCause::Step::using_it,
                 0,
                 "a line is longer than " + std::to_string(max_line_length) + " characters"});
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
