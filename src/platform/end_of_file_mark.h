#pragma once

#include <cstddef>
#include <string_view>

namespace anscbbs {

// Appending starts at the first end-of-file mark (1Ah) among a file's last
// end_mark_window bytes, or at its end when there is none there.
inline constexpr char end_of_file_mark = '\x1A';
inline constexpr std::size_t end_mark_window = 128;

// The writing position in a file of file_size bytes, given its last
// min(file_size, end_mark_window) bytes.
std::size_t append_position(std::string_view last_bytes, std::size_t file_size);

}  // namespace anscbbs
