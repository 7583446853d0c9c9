#include "platform/files/file_name_rules.h"

#include <algorithm>

namespace anscbbs {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool equal_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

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

std::optional<std::string> match_case_blind(std::string_view name,
                                            std::span<const std::string> entries) {
  std::optional<std::string> best;
  for (const std::string& entry : entries) {
    if (entry == name) return entry;
    if (equal_without_case(entry, name) && (!best || entry < *best)) best = entry;
  }
  return best;
}

}  // namespace anscbbs
