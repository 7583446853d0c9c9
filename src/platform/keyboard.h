#pragma once

#include <optional>

#include "platform/key.h"

namespace anscbbs {

// The keyboard: standard input, read key by key.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Whether standard input is a terminal.
  virtual bool is_terminal() const = 0;
  // Drops every key typed ahead.
  virtual void discard_typeahead() = 0;
  // Waits for one key press, not shown; a function or cursor key is
  // consumed whole. Not a terminal: takes one byte, and at the end of
  // input returns at once.
  virtual void wait_for_key() = 0;
  // The next key for the line editor; nothing at the end of input.
  virtual std::optional<Key> read_key() = 0;
  // The next byte as it comes, for input that is not a terminal; nothing at
  // the end of input.
  virtual std::optional<unsigned char> read_byte() = 0;
};

}  // namespace anscbbs
