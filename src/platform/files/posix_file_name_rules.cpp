/*
 * Checks a path for a drive before its characters, with '/' as the only separator.
 */
#include <string>

#include "platform/files/file_name_rules.h"

namespace anscbbs {

void check_file_name(std::string_view path, Location where) {
  if (starts_with_drive(path)) {
    throw Failure(
        failure_text::device_unavailable, where,
        {std::string(path), FailureCause::Step::opening, "a drive letter names no drive here"});
  }
  check_name_characters(path, 0, where);
}

bool is_absolute_path(std::string_view path) { return path.starts_with('/'); }

std::string_view last_path_component(std::string_view path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is returned.
  return path.substr(path.find_last_of('/') + 1);
}

}  // namespace anscbbs
