#pragma once

#include <cstdio>
#include <cstdlib>

namespace anscbbs::fuzzing {

// A broken invariant is a crash for libFuzzer, which then keeps the input.
inline void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace anscbbs::fuzzing
