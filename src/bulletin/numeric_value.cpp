#include "bulletin/numeric_value.h"

namespace anscbbs {

double numeric_value(std::string_view text) {
  double value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace anscbbs
