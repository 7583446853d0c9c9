#include "platform/files/end_of_file_mark.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace anscbbs {

EndMarkHidesBytes::EndMarkHidesBytes(std::string_view file, std::size_t offset)
    : Refusal(std::string(file) + ": an end-of-file mark (1Ah) at byte " + std::to_string(offset) +
              " hides what follows it; nothing was added"),
      offset_(offset) {}

PlaceNeedsLock::PlaceNeedsLock(std::string_view file, std::size_t offset)
    : Refusal(std::string(file) +
              ": without file locks here, the line cannot be written over the end-of-file marks "
              "(1Ah) from byte " +
              std::to_string(offset) + "; nothing was added") {}

namespace {

// Whether bytes holds anything but 1Ah, compared a stretch at a time with a
// stretch of 1Ah (memcmp goes at the speed of memory; a loop over the bytes
// does not).
bool holds_other_than_marks(std::string_view bytes) {
  static const std::string marks(4096, end_of_file_mark);
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), marks.size());
    if (std::memcmp(bytes.data(), marks.data(), count) != 0) return true;
    bytes.remove_prefix(count);
  }
  return false;
}

}  // namespace

void WholeLinePlace::feed(std::string_view bytes) {
  if (!first_mark_) {
    const std::size_t mark = bytes.find(end_of_file_mark);
    const std::string_view before = bytes.substr(0, mark);
    // Reading drops 00h bytes: the last byte that counts is the last other one.
    if (const std::size_t last = before.find_last_not_of('\0'); last != std::string_view::npos) {
      last_before_mark_ = before[last];
    }
    if (mark == std::string_view::npos) {
      size_ += bytes.size();
      return;
    }
    first_mark_ = size_ + mark;
    size_ += mark;
    bytes.remove_prefix(mark);
  }
  if (!bytes_after_mark_ && holds_other_than_marks(bytes)) bytes_after_mark_ = true;
  size_ += bytes.size();
}

WholeLinePlace::Place WholeLinePlace::place(std::string_view file) const {
  if (first_mark_ && bytes_after_mark_) throw EndMarkHidesBytes(file, *first_mark_);
  const bool line_ended = last_before_mark_ == '\r' || last_before_mark_ == '\n';
  return {first_mark_.value_or(size_), !line_ended};
}

}  // namespace anscbbs
