#include "platform/end_of_file_mark.h"

namespace anscbbs {

std::size_t append_position(std::string_view last_bytes, std::size_t file_size) {
  const std::size_t mark = last_bytes.find(end_of_file_mark);
  if (mark == std::string_view::npos) return file_size;
  return file_size - last_bytes.size() + mark;
}

}  // namespace anscbbs
