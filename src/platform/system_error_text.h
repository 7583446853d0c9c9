#pragma once

#include <string_view>

namespace anscbbs {

// The failure text for an errno value of a file operation.
std::string_view failure_text_for_error(int error_number);

}  // namespace anscbbs
