#include "app/error_line.h"

namespace anscbbs {

std::string error_line(std::string_view message) { return "anscbbs: " + std::string(message); }

void tell_error(std::ostream& errors, std::string_view message) {
  errors << error_line(message) << '\n' << std::flush;
}

}  // namespace anscbbs
