#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/refusal.h"

namespace anscbbs {

// Reading a text file stops at its first end-of-file mark (1Ah); appending
// has to agree with that, or what it writes would never be read.
inline constexpr char end_of_file_mark = '\x1A';

// A whole line added to a text file would be hidden behind an
// end-of-file mark that is followed by more than a padding of marks, or would
// bring the bytes hidden there back.
class EndMarkHidesBytes : public Refusal {
 public:
  EndMarkHidesBytes(std::string_view file, std::size_t offset);
  std::size_t offset() const { return offset_; }  // of the first 1Ah, from 0

 private:
  std::size_t offset_;
};

// A whole line whose place is inside the file (over a padding of 1Ah) on a
// file system without locks: another run could append meanwhile, and the line
// written at the place found would go over that run's line.
class PlaceNeedsLock : public Refusal {
 public:
  PlaceNeedsLock(std::string_view file, std::size_t offset);
};

// Where a whole line is appended: at the first 1Ah of a file that ends in a
// run of them (a file padded to a block), else at the end; with a line end in
// front when the last byte before the position that is not 00h (which
// reading drops) does not end a line. Fed the
// file's bytes in order; place() throws EndMarkHidesBytes when anything but
// 1Ah follows the first 1Ah.
class WholeLinePlace {
 public:
  void feed(std::string_view bytes);

  struct Place {
    std::size_t position;
    bool needs_line_end;
  };
  // file names the file in the refusal.
  Place place(std::string_view file) const;

 private:
  std::size_t size_ = 0;
  std::optional<std::size_t> first_mark_;
  bool bytes_after_mark_ = false;
  char last_before_mark_ = '\n';  // as if a line had just ended: an empty file needs none
};

}  // namespace anscbbs
