#include <string>

#include "platform/files/file_name_rules.h"

namespace anscbbs {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void check_file_name(std::string_view path, Location where) {
  const auto refuse = [&](std::string_view text, std::string reason) {
    throw Failure(text, where, {std::string(path), FailureCause::Step::opening, std::move(reason)});
  };
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
    refuse(failure_text::device_unavailable, "a drive letter names no drive here");
  }
  constexpr std::string_view refused = "*?\"+,;<=>[]|:";
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      refuse(failure_text::bad_file_name, "a control character is not allowed in a file name");
    }
    if (refused.find(c) != std::string_view::npos) {
      refuse(failure_text::bad_file_name,
             "the character '" + std::string(1, c) + "' is not allowed in a file name");
    }
  }
}

bool is_absolute_path(std::string_view path) { return path.starts_with('/'); }

std::string_view last_path_component(std::string_view path) {
  return path.substr(path.find_last_of('/') + 1);
}

}  // namespace anscbbs
