#include "platform/files/file_name_rules.h"

#include <algorithm>

namespace anscbbs {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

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
