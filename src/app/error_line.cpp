#include "app/error_line.h"

#include <cstring>

namespace anscbbs {

std::string error_line(std::string_view message) { return "anscbbs: " + std::string(message); }

std::string write_error_message(const std::system_error& error) {
  return "write error: " + std::string(std::strerror(error.code().value()));
}

void tell_error(std::ostream& errors, std::string_view message) {
  errors << error_line(message) << '\n' << std::flush;
}

}  // namespace anscbbs
