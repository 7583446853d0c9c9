#pragma once

// The checks of the line cutter, the selection and the line scanners that the
// occasions target and the fast line-cutting target share: pure, on bytes in
// memory, with no file double and no whole runs.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/bulletin_layout.h"
#include "bulletin/day_rule.h"
#include "bulletin/occasion_line_format.h"
#include "bulletin/reading/line_scanners.h"
#include "bulletin/reading/occasion_file_pass.h"
#include "bulletin/reading/occasion_line_cutter.h"
#include "invariant.h"
#include "support/bulletin_helpers.h"

namespace anscbbs::fuzzing {

using testing::entry_line;
using testing::select_occasion_line;

// Bytes on the heap with nothing around them, so that AddressSanitizer
// catches any read past either end.
class ExactBytes {
 public:
  explicit ExactBytes(std::string_view bytes)
      : bytes_(std::make_unique<char[]>(bytes.size())), size_(bytes.size()) {
    if (size_ > 0) std::memcpy(bytes_.get(), bytes.data(), size_);
  }
  const char* begin() const { return bytes_.get(); }
  const char* end() const { return bytes_.get() + size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// The weekday rule of column 10, as the table of marks gives it.
inline bool mark_fits(std::string_view line, int weekday) {
  if (line.size() < 10) return weekday == 0;
  const char mark = line[9];
  if (mark == ' ' || mark == 'C') return true;
  if (mark >= '1' && mark <= '6') return weekday == mark - '0';
  if (mark == '7' || mark == '0') return weekday == 0;
  if (mark == '8' || mark == '9') return false;
  return weekday == 0;
}

// Blocks of a file fed one after another through one heap buffer of the
// block size, each copied to the buffer's end, so that AddressSanitizer
// catches any read past a block's end at the cost of one allocation a file.
class BlockCopies {
 public:
  explicit BlockCopies(std::size_t step)
      : buffer_(std::make_unique<char[]>(step == 0 ? 1 : step)), size_(step == 0 ? 1 : step) {}
  std::string_view copy(std::string_view block) {
    char* const start = buffer_.get() + size_ - block.size();
    if (!block.empty()) std::memcpy(start, block.data(), block.size());
    return {start, block.size()};
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
};

inline bool has_key(std::string_view line, std::string_view key) {
  return line.size() >= 5 && line.substr(1, 4) == key;
}

enum class Cutting { plain, keyed };

// The file's lines, fed in blocks of `step` bytes, each block a heap copy
// ending where its buffer ends; false when a line was too long.
inline bool cut(std::string_view file, std::size_t step, Cutting how, std::string_view key,
                std::vector<std::string>& lines) {
  OccasionLineCutter cutter{Location{}};
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  BlockCopies copies(std::min(step, file.size()));
  try {
    bool more = true;
    for (std::size_t at = 0; more && at < file.size(); at += step) {
      const std::string_view block = copies.copy(file.substr(at, step));
      more = how == Cutting::plain ? cutter.feed(block, keep) : cutter.feed_keyed(block, key, keep);
    }
    if (more) cutter.finish(keep);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

inline std::vector<std::string> with_key(const std::vector<std::string>& lines,
                                         std::string_view key) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (has_key(line, key)) kept.push_back(line);
  }
  return kept;
}

// The cutter alone: lines hold no line end, no 00h and no 1Ah; feeding the
// same bytes in other blocks, or cutting only for today's key, gives the same
// lines; the streaming selection keeps what the line-by-line rule selects.
inline void check_cutter(std::string_view file, std::size_t block, std::string_view key,
                         int weekday) {
  const std::size_t step = block == 0 ? 13 : block;
  std::vector<std::string> whole, pieces, keyed_whole, keyed_pieces;
  const bool whole_ok = cut(file, file.size() + 1, Cutting::plain, key, whole);
  const bool pieces_ok = cut(file, step, Cutting::plain, key, pieces);
  check(whole_ok == pieces_ok && whole == pieces, "lines do not depend on the blocks");
  if (!whole_ok) check(file.size() > max_line_length, "only long lines fail");
  for (const std::string& line : whole) {
    check(line.size() <= max_line_length, "a line within the limit");
    check(line.find_first_of(std::string_view("\r\n\0\x1A", 4)) == std::string::npos,
          "a line holds no line end, 00h or 1Ah");
  }

  const bool keyed_whole_ok = cut(file, file.size() + 1, Cutting::keyed, key, keyed_whole);
  const bool keyed_pieces_ok = cut(file, step, Cutting::keyed, key, keyed_pieces);
  check(keyed_whole_ok == whole_ok && keyed_pieces_ok == whole_ok,
        "cutting for a key fails where plain cutting fails");
  if (whole_ok) {
    const std::vector<std::string> todays = with_key(whole, key);
    check(with_key(keyed_whole, key) == todays && with_key(keyed_pieces, key) == todays,
          "cutting for a key finds every line of the key");
  }

  // The selection as the run makes it, fed block by block.
  OccasionFilePass selection(key, weekday, Location{});
  bool selection_ok = true;
  BlockCopies copies(std::min(step, file.size()));
  try {
    bool more = true;
    for (std::size_t at = 0; more && at < file.size(); at += step) {
      more = selection.feed(copies.copy(file.substr(at, step)));
    }
    if (more) selection.finish();
  } catch (const Failure&) {
    selection_ok = false;
  }
  check(selection_ok == whole_ok, "the selection fails where the cutting fails");
  if (!whole_ok) return;

  std::vector<std::string> expected;
  for (const std::string& line : whole) {
    const std::optional<std::string> selected = select_occasion_line(line, key, weekday);
    check(selected.has_value() == (has_key(line, key) && mark_fits(line, weekday)),
          "selected by the key and the weekday mark");
    if (!selected) continue;
    check(selected->size() == line.size(), "selection keeps the length");
    for (std::size_t i = 0; i < line.size(); ++i) {
      if ((*selected)[i] != line[i]) {
        check(i == 9 && line[i] == '7' && (*selected)[i] == '0', "only a 7 mark becomes 0");
      }
    }
    if (const std::optional<std::string> entry = entry_line(*selected)) {
      check(entry->find_first_of(std::string_view("\r\n\0\x1A", 4)) == std::string::npos,
            "an entry line is one line");
      check(entry->ends_with(selected->size() > 10 ? std::string_view(*selected).substr(10) : ""),
            "an entry line ends with the text");
    }
    expected.push_back(*selected);
  }
  std::vector<std::string> streamed;
  for (std::string_view line : selection.selected()) streamed.emplace_back(line);
  check(streamed == expected, "the streaming selection keeps the selected lines in order");
  check(selection.selected().size() == expected.size(), "the selection counts its lines");
}

// Every scan the build offers finds what the plainest one finds, and reads
// nothing beyond the bytes it may read.
inline void check_scanners(std::string_view input, std::size_t room, char fourth, char fifth) {
  const std::vector<LineScanner> scanners = line_scanners();
  const LineScanner& plain = scanners.back();
  const ExactBytes bytes(input);
  for (std::size_t from = 0; from <= input.size(); from += 1 + from / 2) {
    const char* first = bytes.begin() + from;
    const char* expected = plain.find_line_byte(first, bytes.end());
    check(expected == find_line_byte(first, bytes.end()), "find_line_byte as the plain scan");
    for (const LineScanner& scanner : scanners) {
      check(scanner.find_line_byte(first, bytes.end()) == expected, "find_line_byte agrees");
      check(scanner.free_of_marks(first, bytes.end()) == plain.free_of_marks(first, bytes.end()),
            "free_of_marks agrees");
      check(scanner.find_line_end_or_mark(first, bytes.end()) ==
                plain.find_line_end_or_mark(first, bytes.end()),
            "find_line_end_or_mark agrees");
      check(scanner.skip_nuls(first, bytes.end()) == plain.skip_nuls(first, bytes.end()),
            "skip_nuls agrees");
      std::string copy(static_cast<std::size_t>(bytes.end() - first), '?');
      std::string plain_copy = copy;
      const char* const copy_end = scanner.copy_without_nuls(first, bytes.end(), copy.data());
      const char* const plain_end = plain.copy_without_nuls(first, bytes.end(), plain_copy.data());
      check(std::string_view(copy.data(), static_cast<std::size_t>(copy_end - copy.data())) ==
                std::string_view(plain_copy.data(),
                                 static_cast<std::size_t>(plain_end - plain_copy.data())),
            "copy_without_nuls agrees");
    }
  }

  // The key-line search wants no 00h or 1Ah and a line end at the end.
  std::string clean(input);
  for (char& c : clean) {
    if (c == '\0' || c == '\x1A') c = 'x';
  }
  const std::size_t last_end = clean.find_last_of("\r\n");
  if (last_end == std::string::npos) return;
  const ExactBytes lines_bytes(clean);
  const char* const complete = lines_bytes.begin() + last_end + 1;
  const auto lines_found = [&](const LineScanner& scanner, const char* from) {
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> found;
    std::vector<LineSpan> spans(room);
    while (from != complete - 1) {
      const KeyLinesFound lines =
          scanner.find_key_lines({from, complete, lines_bytes.end(), fourth, fifth}, spans);
      check(lines.count <= room, "no more lines than room");
      check(lines.next > from && lines.next <= complete - 1, "the search goes on");
      for (std::size_t i = 0; i < lines.count; ++i) {
        found.emplace_back(spans[i].start - lines_bytes.begin(),
                           spans[i].end - lines_bytes.begin());
      }
      from = lines.next;
    }
    return found;
  };
  // The lines the search must find, worked out byte by byte: those that hold
  // the two characters in columns 4-5. The search looks at the 4th and 5th
  // bytes from a line's start even when the line is shorter (its caller checks
  // the length), so such lines may come too, and every scan must agree on them.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> wanted, candidates;
  for (std::size_t at = 0; at < last_end; ++at) {
    if (clean[at] != '\r' && clean[at] != '\n') continue;
    const std::size_t start = at + 1;
    const std::size_t end = clean.find_first_of("\r\n", start);
    if (end == start || start + 4 >= clean.size()) continue;
    if (clean[start + 3] != fourth || clean[start + 4] != fifth) continue;
    candidates.emplace_back(start, end);
    if (end - start >= 5) wanted.emplace_back(start, end);
  }
  const auto reference = lines_found(plain, lines_bytes.begin());
  check(std::ranges::includes(reference, wanted), "find_key_lines finds every line of the key");
  check(std::ranges::includes(candidates, reference), "find_key_lines finds only line starts");
  for (const LineScanner& scanner : scanners) {
    check(lines_found(scanner, lines_bytes.begin()) == reference, "find_key_lines agrees");
  }
}

}  // namespace anscbbs::fuzzing
