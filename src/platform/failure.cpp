#include "platform/failure.h"

#include <cstdio>

namespace anscbbs {

std::string format_location(Location where) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(where.segment),
                static_cast<unsigned>(where.offset));
  return text;
}

Failure::Failure(std::string_view text, Location where)
    : std::runtime_error(std::string(text)), text_(text), location_(where) {}

}  // namespace anscbbs
