#include "platform/failure.h"

#include <cstdio>
#include <utility>

namespace anscbbs {

std::string format_location(Location where) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(where.segment),
                static_cast<unsigned>(where.offset));
  return text;
}

Failure::Failure(std::string_view text, Location where, FailureCause cause)
    : std::runtime_error(std::string(text)),
      text_(text),
      location_(where),
      cause_(std::move(cause)) {
  if (cause_.reason.empty()) cause_.reason = text_;
}

void Failure::name_subject(std::string_view subject) {
  if (cause_.subject.empty()) cause_.subject = subject;
}

}  // namespace anscbbs
