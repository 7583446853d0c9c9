#include <windows.h>

#include <string>

#include "platform/files/file_name_rules.h"
#include "platform/win32_text.h"

namespace anscbbs {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

constexpr std::size_t longest_name = 255;

bool drive_exists(char letter) {
  const auto index = static_cast<unsigned>((letter | 0x20) - 'a');
  return ((GetLogicalDrives() >> index) & 1u) != 0;
}

}  // namespace

// The reserved device names (CON, NUL, PRN, AUX, COM1-COM9, LPT1-LPT9, with
// any extension, in any case) break no rule: they name the devices, as on
// the old system, and the opens tell a device from a file.
void check_file_name(std::string_view path, Location where) {
  const auto refuse = [&](std::string_view text, std::string reason) {
    throw Failure(text, where, {std::string(path), FailureCause::Step::opening, std::move(reason)});
  };
  const bool drive = starts_with_drive(path);
  check_name_characters(path, drive ? 2 : 0, where);
  // The system's file systems take names of at most 255 characters; the
  // system tells a longer one apart from a missing folder only sometimes.
  std::size_t name_start = 0;
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && !is_separator(path[at])) continue;
    const std::wstring name = wide_from_utf8(path.substr(name_start, at - name_start));
    if (name.size() > longest_name) {
      refuse(failure_text::bad_file_name, "a name in the path is longer than 255 characters");
    }
    name_start = at + 1;
  }
  if (drive && !drive_exists(path[0])) {
    refuse(failure_text::device_unavailable,
           "there is no drive " + std::string(path.substr(0, 2)) + " on this machine");
  }
}

bool is_absolute_path(std::string_view path) {
  if (!path.empty() && is_separator(path[0])) return true;
  return starts_with_drive(path) && path.size() >= 3 && is_separator(path[2]);
}

std::string_view last_path_component(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos) return path.substr(separator + 1);
  return starts_with_drive(path) ? path.substr(2) : path;
}

}  // namespace anscbbs
