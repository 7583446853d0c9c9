#pragma once

#include <ostream>

namespace anscbbs {

// Standard error as a C++ stream straight over its descriptor, made at its
// first use: a run that does not write to it does not start the stream library's
// standard objects and their locale. It goes out at each output operation,
// and is not to be mixed with std::cerr. (Standard output is written through
// Devices::write_output, whose failures are thrown.)
std::ostream& standard_error();

}  // namespace anscbbs
