#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace anscbbs {

// The byte scans that the cutting of occasion files is built on. Each is done
// by the widest vector instructions the processor offers, or a word at a time
// where there are none.

// The first byte in [first, last) that the cutting of lines must look at:
// CR, LF, 00h or 1Ah; last when there is none.
const char* find_line_byte(const char* first, const char* last);

// The first CR, LF or 1Ah in [first, last); last when there is none.
const char* find_line_end_or_mark(const char* first, const char* last);

// The first byte in [first, last) that is not 00h; last when there is none.
const char* skip_nuls(const char* first, const char* last);

// Copies the bytes of [first, last) that are not 00h to `out`, in order, and
// returns the end of the copy; out has room for last - first bytes.
char* copy_without_nuls(const char* first, const char* last, char* out);

// A line found where it lies: [start, end).
struct LineSpan {
  const char* start;
  const char* end;
};

// A search for the non-empty lines that start right after a CR or LF at a
// position in [from, complete - 1) and hold `fourth` and `fifth` in their
// columns 4-5 (the day). [from, complete) holds no 00h or 1Ah, and
// complete - 1 is a CR or LF. Bytes up to readable_end (not before complete)
// may be read.
struct KeyLineSearch {
  const char* from;
  const char* complete;
  const char* readable_end;
  char fourth;
  char fifth;
};

// How many lines a search put into its room, and where to go on for more:
// complete - 1 when there are no more.
struct KeyLinesFound {
  std::size_t count;
  const char* next;
};

// The search's lines in file order, as many as `lines` has room for. A line
// shorter than 5 characters can be among them when the bytes after its end
// match: callers check the length.
KeyLinesFound find_key_lines(const KeyLineSearch& search, std::span<LineSpan> lines);

// Whether [first, last) holds neither 00h nor 1Ah.
bool free_of_marks(const char* first, const char* last);

// One way of doing the scans above.
struct LineScanner {
  std::string_view name;
  const char* (*find_line_byte)(const char* first, const char* last);
  KeyLinesFound (*find_key_lines)(const KeyLineSearch& search, std::span<LineSpan> lines);
  bool (*free_of_marks)(const char* first, const char* last);
  const char* (*find_line_end_or_mark)(const char* first, const char* last);
  const char* (*skip_nuls)(const char* first, const char* last);
  char* (*copy_without_nuls)(const char* first, const char* last, char* out);
};

// Every way this build and processor offer, the one in use first, so that
// tests can hold them all to the same results.
std::vector<LineScanner> line_scanners();

}  // namespace anscbbs
