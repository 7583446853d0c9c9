#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace anscbbs {

// A line longer than this is a failure, never cut: the old system could not
// hold a longer text, so no occasion file it read had one.
inline constexpr std::size_t max_line_length = 32766;

// The fixed columns of an occasion line, "LMMDD<YYYY><Z>Name or message",
// with no separators between them.
namespace occasion_line {

// A field's first column, counted from 1, and its width.
struct Field {
  std::size_t column;
  std::size_t width;

  constexpr std::size_t offset() const { return column - 1; }
  // The shortest line that holds the whole field (for the fixed-width ones).
  constexpr std::size_t end() const { return offset() + width; }
  // The field's characters that the line has: fewer, or none, when it is short.
  constexpr std::string_view in(std::string_view line) const {
    return offset() < line.size() ? line.substr(offset(), width) : std::string_view();
  }
};

inline constexpr Field kind{1, 1};           // "B" birthday, "S" special occasion
inline constexpr Field month_and_day{2, 4};  // MMDD, the form of today's key
inline constexpr Field day{4, 2};
inline constexpr Field year{6, 4};   // or four blanks
inline constexpr Field mark{10, 1};  // weekday "1" (Sunday) to "7" (Saturday), "C" continuation
inline constexpr Field text{11, std::string_view::npos};  // to the end of the line

// A "7" (Saturday) mark is kept as "0", the form the entry lines are made from.
constexpr char stored_mark(char mark_as_read) { return mark_as_read == '7' ? '0' : mark_as_read; }

// The line as it is kept once selected: its mark, if it has one, stored.
inline void store_mark(std::span<char> line) {
  if (line.size() >= mark.end()) line[mark.offset()] = stored_mark(line[mark.offset()]);
}

}  // namespace occasion_line

}  // namespace anscbbs
