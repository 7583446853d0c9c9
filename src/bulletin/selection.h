#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/occasion_lines.h"

namespace anscbbs {

// Whether an occasion line falls on today: columns 2-5 must equal today's key
// and the weekday mark in column 10 must fit today's weekday (0 = Saturday).
// Returns the line as it goes into the selection table, with a "7" mark
// stored as "0", or nothing when the line is not selected.
std::optional<std::string> select_occasion_line(std::string_view line, std::string_view todays_key,
                                                int weekday_index);

// The same rule as select_occasion_line, looking at the line where it lies.
class TodaysSelection {
 public:
  TodaysSelection(std::string_view todays_key, int weekday_index);

  bool selects(std::string_view line) const {
    if (line.size() < 5 || !key_valid_) return false;
    std::uint32_t columns;
    std::memcpy(&columns, line.data() + 1, sizeof columns);
    if (columns != key_) return false;
    // A line of 5 to 9 characters has no mark at all, which counts as 0.
    if (line.size() < 10) return weekday_index_ == 0;
    const char mark = line[9];
    if (mark == ' ' || mark == 'C') return true;
    // A "7" is stored as "0"; any character but a digit counts as 0 too.
    const int value = mark >= '0' && mark <= '9' && mark != '7' ? mark - '0' : 0;
    return value == weekday_index_;
  }

 private:
  std::uint32_t key_ = 0;  // the key's four bytes as they lie in columns 2-5
  bool key_valid_ = false;
  int weekday_index_;
};

// Selected lines in file order, packed one after another in large chunks:
// a line costs its length and two bytes, not an allocation of its own.
class SelectedLines {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const;
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    friend class SelectedLines;
    const_iterator(const SelectedLines* lines, std::size_t chunk, std::size_t offset)
        : lines_(lines), chunk_(chunk), offset_(offset) {}
    const SelectedLines* lines_ = nullptr;
    std::size_t chunk_ = 0;
    std::size_t offset_ = 0;
  };

  // As the selection table holds the line: a "7" in column 10 becomes "0".
  void add(std::string_view line);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const_iterator begin() const;
  const_iterator end() const;

 private:
  static constexpr std::size_t chunk_size = 64 * 1024;
  static_assert(chunk_size >= 2 + OccasionLineCutter::max_line_length);

  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
  };
  std::vector<Chunk> chunks_;
  std::size_t count_ = 0;
};

// Today's lines of one occasion file, fed block by block as it is read.
class OccasionFileSelection {
 public:
  OccasionFileSelection(std::string_view todays_key, int weekday_index, Location too_long_at)
      : key_(todays_key), today_(todays_key, weekday_index), cutter_(too_long_at) {}

  // False once the end-of-file mark has been met; throws Failure for a line
  // that is too long.
  bool feed(std::string_view block);
  // The physical end of the file.
  void finish();

  SelectedLines& selected() { return selected_; }

 private:
  std::string key_;
  TodaysSelection today_;
  OccasionLineCutter cutter_;
  SelectedLines selected_;
};

}  // namespace anscbbs
