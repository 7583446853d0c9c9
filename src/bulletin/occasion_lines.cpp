#include "bulletin/occasion_lines.h"

#include "platform/failure.h"
#include "platform/locations.h"

namespace anscbbs {

bool OccasionLineCutter::feed(std::string_view block, const LineSink& on_line) {
  if (ended_) return false;
  for (char c : block) {
    if (c == '\0') continue;
    if (c == '\x1A') {
      finish(on_line);
      return false;
    }
    const bool lf_of_crlf = c == '\n' && after_cr_;
    after_cr_ = c == '\r';
    if (lf_of_crlf) continue;
    if (c == '\r' || c == '\n') {
      on_line(line_);
      line_.clear();
      line_started_ = false;
      continue;
    }
    if (line_.size() == max_line_length) {
      throw Failure(failure_text::line_too_long, location::occasion_line);
    }
    line_ += c;
    line_started_ = true;
  }
  return true;
}

void OccasionLineCutter::finish(const LineSink& on_line) {
  if (ended_) return;
  ended_ = true;
  if (line_started_) on_line(line_);
  line_.clear();
  line_started_ = false;
}

}  // namespace anscbbs
