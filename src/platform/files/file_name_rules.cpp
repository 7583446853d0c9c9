#include "platform/files/file_name_rules.h"

#include <algorithm>

namespace anscbbs {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool starts_with_drive(std::string_view path) {
  return path.size() >= 2 && is_letter(path[0]) && path[1] == ':';
}

void check_name_characters(std::string_view path, std::size_t from, Location where) {
  const auto refuse = [&](std::string reason) {
    throw Failure(failure_text::bad_file_name, where,
                  {std::string(path), FailureCause::Step::opening, std::move(reason)});
  };
  constexpr std::string_view refused = "*?\"+,;<=>[]|:";
  for (const char c : path.substr(std::min(from, path.size()))) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) refuse("a control character is not allowed in a file name");
    if (refused.find(c) != std::string_view::npos) {
      refuse("the character '" + std::string(1, c) + "' is not allowed in a file name");
    }
  }
}

bool equal_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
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
