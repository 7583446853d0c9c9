#pragma once

#include <chrono>
#include <optional>

#include "platform/failure.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/terminal_mode.h"

namespace anscbbs {

// Keys from standard input, decoded from the terminal's bytes.
class TerminalKeyboard final : public Keyboard {
 public:
  // A failed read throws a Failure carrying read_at.
  explicit TerminalKeyboard(Location read_at);

  bool is_terminal() const override { return terminal_; }
  void discard_typeahead() override;
  void wait_for_key() override;
  std::optional<Key> read_key() override;
  std::size_t read_input(std::span<char> into) override;
  void set_input_mode(InputMode mode) override;

 private:
  // The next byte, waiting at most timeout (forever without one); nothing on
  // timeout or at the end of input.
  std::optional<unsigned char> read_byte_within(std::optional<std::chrono::milliseconds> timeout);
  [[noreturn]] void fail(int error_number) const;

  Location read_at_;
  bool terminal_;
  bool at_end_ = false;
  KeyDecoder decoder_;
  std::optional<terminal_mode::RawInput> raw_;
};

}  // namespace anscbbs
