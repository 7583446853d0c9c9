#pragma once

#include <stdexcept>

namespace anscbbs {

// A request the program declines, told in one line on standard error (what(),
// without the program's name) with exit status 1: not a failure of the
// system, which the two reports tell, but something it will not do.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace anscbbs
