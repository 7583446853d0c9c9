#pragma once

// The platform's conversions on whole texts, as the tests take them.

#include <string>
#include <string_view>

#include "platform/text/cp437.h"

namespace anscbbs::testing {

// The text with CP437's bytes 80h-FFh in UTF-8 (cp437::append_utf8).
inline std::string to_utf8(std::string_view text) {
  std::string out;
  cp437::append_utf8(text, out);
  return out;
}

}  // namespace anscbbs::testing
