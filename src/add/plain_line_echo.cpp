#include "add/plain_line_echo.h"

#include <algorithm>

namespace anscbbs {

namespace {

constexpr std::string_view erase_last = "\b \b";

}  // namespace

bool PlainLineEcho::takes(KeyKind kind) {
  switch (kind) {
    case KeyKind::character:
    case KeyKind::tab:
    case KeyKind::backspace:
    case KeyKind::enter:
    case KeyKind::interrupt:
      return true;
    default:
      return false;
  }
}

std::string PlainLineEcho::redraw(std::string_view text) {
  const std::size_t kept = static_cast<std::size_t>(
      std::mismatch(shown_.begin(), shown_.end(), text.begin(), text.end()).first - shown_.begin());
  std::string out;
  for (std::size_t erased = kept; erased < shown_.size(); ++erased) out += erase_last;
  out += text.substr(kept);
  shown_ = text;
  return out;
}

}  // namespace anscbbs
