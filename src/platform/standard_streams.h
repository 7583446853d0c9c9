#pragma once

#include <ostream>

namespace anscbbs {

// Standard output and standard error as C++ streams straight over their
// descriptors, each made at its first use: a run that writes to neither
// does not start the stream library's standard
// objects and their locale. Standard error goes out at each output
// operation; standard output when its buffer fills, when flushed, and at
// exit. Neither is to be mixed with std::cout or std::cerr.
std::ostream& standard_output();
std::ostream& standard_error();

}  // namespace anscbbs
