#pragma once

#include <deque>
#include <optional>

#include "platform/failure.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs {

// Keys from standard input: a console's key events (ReadConsoleInputW),
// or the bytes of a pipe or a file (ReadFile), decoded as a terminal's.
class ConsoleKeyboard final : public Keyboard {
 public:
  // A read that fails for a reason other than the input's end throws a
  // Failure carrying read_at.
  explicit ConsoleKeyboard(Location read_at);
  ~ConsoleKeyboard() override;
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  bool is_terminal() const override { return console_; }
  void discard_typeahead() override;
  void wait_for_key() override;
  std::optional<Key> read_key() override;
  std::size_t read_input(std::span<char> into) override;
  void set_input_mode(InputMode mode) override;

 private:
  std::optional<Key> read_console_key();
  std::optional<Key> read_piped_key();
  [[noreturn]] void fail(unsigned long error_code) const;

  Location read_at_;
  void* input_;
  bool console_;
  bool at_end_;
  std::deque<Key> keys_;               // of one event repeated
  std::optional<KeyDecoder> decoder_;  // for input that is not a console
};

}  // namespace anscbbs
