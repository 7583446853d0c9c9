#pragma once

namespace anscbbs {

// Standard input in non-canonical, no-echo mode, with Ctrl-C and Ctrl-Z
// arriving as bytes, for as long as the object lives. Does nothing when
// standard input is not a terminal. A signal that ends or stops the program
// meanwhile puts the user's settings back first (terminal_signals.h).
class RawInput {
 public:
  RawInput();
  ~RawInput();
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;
};

}  // namespace anscbbs
