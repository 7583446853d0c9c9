#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "bulletin/occasion_line_format.h"

namespace anscbbs {

// Selected lines in file order, packed one after another in large chunks:
// a line costs its length and two bytes, not an allocation of its own.
class PackedLines {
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
    friend class PackedLines;
    const_iterator(const PackedLines* lines, std::size_t chunk, std::size_t offset)
        : lines_(lines), chunk_(chunk), offset_(offset) {}
    const PackedLines* lines_ = nullptr;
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
  static_assert(chunk_size >= 2 + max_line_length);

  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
  };
  std::vector<Chunk> chunks_;
  std::size_t count_ = 0;
};

}  // namespace anscbbs
