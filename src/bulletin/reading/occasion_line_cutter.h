#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "bulletin/occasion_line_format.h"
#include "bulletin/reading/line_scanners.h"
#include "platform/failure.h"

namespace anscbbs {

// Cuts an occasion file into lines as it is fed, block by block. CR LF, CR
// alone and LF alone each end one line; 00h bytes are dropped; the file ends
// at its physical end or at its first 1Ah byte; nothing is trimmed.
//
// Each line goes to the sink as a string_view that is valid only during the
// call: it points into the block when the line lies whole in it, into the
// cutter's own buffer when it was cut by a block end or held a 00h byte.
class OccasionLineCutter {
 public:
  // A line too long is a Failure carrying too_long_at.
  explicit OccasionLineCutter(Location too_long_at) : too_long_at_(too_long_at) {}

  // Feeds the next block of the file. Returns false once the end-of-file mark
  // has been met: the rest of the file is never to be read. Throws Failure for
  // a line longer than max_line_length.
  template <typename Sink>
  bool feed(std::string_view block, Sink&& on_line);

  // As feed, but only lines whose columns 2-5 (month and day) equal `key`
  // (four bytes) need reach the sink; others may be left out unseen.
  template <typename Sink>
  bool feed_keyed(std::string_view block, std::string_view key, Sink&& on_line);

  // The physical end of the file: a last line without a line end is a line.
  template <typename Sink>
  void finish(Sink&& on_line);

 private:
  void carry(const char* first, const char* last) {
    if (carried_.size() + static_cast<std::size_t>(last - first) > max_line_length) too_long();
    carried_.append(first, last);
  }
  // As carry, leaving out the 00h bytes.
  void carry_without_nuls(const char* first, const char* last);
  [[noreturn]] void too_long() const;
  // Throws for a run of more than max_line_length bytes without CR or LF.
  void check_line_lengths(const char* first, const char* last) const;

  template <typename Sink>
  const char* feed_keyed_lines(const char* first, const char* last, std::string_view key,
                               Sink& on_line);

  Location too_long_at_;
  std::string carried_;    // the line so far, when it began in an earlier block or held 00h
  bool after_cr_ = false;  // a line ended with CR at the end of the last block
  bool ended_ = false;
};

template <typename Sink>
bool OccasionLineCutter::feed(std::string_view block, Sink&& on_line) {
  if (ended_) return false;
  const char* next = block.data();
  const char* const last = next + block.size();
  // A line's end is looked for once per line; 00h and 1Ah are rare, so
  // they are met by the same search and handled apart.
  const auto skip_lf_after_cr = [&] {
    next = skip_nuls(next, last);
    after_cr_ = next == last;
    if (next != last && *next == '\n') ++next;
  };
  if (after_cr_) skip_lf_after_cr();

  const char* start = next;  // of the line's bytes not yet carried
  for (;;) {
    const char* const found = find_line_byte(next, last);
    if (found == last) break;
    const char c = *found;
    if (c == '\0') {
      // A run of 00h bytes is passed over whole; the rest of the line in
      // this block is carried without its 00h bytes, however many there are.
      carry(start, found);
      const char* const after_run = skip_nuls(found, last);
      start = next = find_line_end_or_mark(after_run, last);
      carry_without_nuls(after_run, next);
      continue;
    }
    if (c == '\x1A') {
      carry(start, found);
      finish(on_line);
      return false;
    }
    if (carried_.empty()) {
      const std::size_t length = static_cast<std::size_t>(found - start);
      if (length > max_line_length) too_long();
      on_line(std::string_view(start, length));
    } else {
      carry(start, found);
      on_line(std::string_view(carried_));
      carried_.clear();
    }
    next = found + 1;
    if (c == '\r') skip_lf_after_cr();
    start = next;
  }
  carry(start, last);
  return true;
}

template <typename Sink>
bool OccasionLineCutter::feed_keyed(std::string_view block, std::string_view key, Sink&& on_line) {
  // A block with 00h or 1Ah is rare enough to be cut line by line.
  if (ended_ || key.size() != 4 || block.empty() ||
      !free_of_marks(block.data(), block.data() + block.size())) {
    return feed(block, on_line);
  }
  const char* next = block.data();
  const char* const last = next + block.size();
  if (after_cr_) {
    if (*next == '\n') ++next;
    after_cr_ = false;
  }
  if (!carried_.empty()) {
    // The line begun in the block before ends here, or goes on.
    const char* const end = find_line_byte(next, last);
    carry(next, end);
    if (end == last) return true;
    on_line(std::string_view(carried_));
    carried_.clear();
    next = end + 1;
    if (*end == '\r') {
      if (next == last) {
        after_cr_ = true;
        return true;
      }
      if (*next == '\n') ++next;
    }
  }
  next = feed_keyed_lines(next, last, key, on_line);
  carry(next, last);
  return true;
}

// From a line start in a block without 00h and 1Ah: the lines that end in
// the block. Returns the start of the line the block ends in.
template <typename Sink>
const char* OccasionLineCutter::feed_keyed_lines(const char* first, const char* last,
                                                 std::string_view key, Sink& on_line) {
  const char* complete = last;  // just after the block's last CR or LF
  while (complete != first && complete[-1] != '\r' && complete[-1] != '\n') --complete;
  if (complete == first) return first;
  check_line_lengths(first, complete);

  using occasion_line::month_and_day;
  const auto holds_key = [&](const char* start, const char* end) {
    return static_cast<std::size_t>(end - start) >= month_and_day.end() &&
           std::memcmp(start + month_and_day.offset(), key.data(), month_and_day.width) == 0;
  };
  if (const char* const end = find_line_byte(first, complete); holds_key(first, end)) {
    on_line(std::string_view(first, static_cast<std::size_t>(end - first)));
  }
  // Every other line starts right after a CR or LF; only those with the key's
  // day in their columns 4-5 are worth a look, and they are found in batches.
  constexpr std::size_t day_in_key = occasion_line::day.column - month_and_day.column;
  constexpr std::size_t batch = 64;
  LineSpan lines[batch];
  for (const char* from = first; from != complete - 1;) {
    const KeyLinesFound found =
        find_key_lines({from, complete, last, key[day_in_key], key[day_in_key + 1]}, lines);
    for (std::size_t i = 0; i < found.count; ++i) {
      const LineSpan line = lines[i];
      if (holds_key(line.start, line.end)) {
        on_line(std::string_view(line.start, static_cast<std::size_t>(line.end - line.start)));
      }
    }
    from = found.next;
  }
  // The CR ending the last line may have its LF in the next block.
  if (complete == last && complete[-1] == '\r') after_cr_ = true;
  return complete;
}

template <typename Sink>
void OccasionLineCutter::finish(Sink&& on_line) {
  if (ended_) return;
  ended_ = true;
  if (!carried_.empty()) on_line(std::string_view(carried_));
  carried_.clear();
}

}  // namespace anscbbs
