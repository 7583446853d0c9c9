#pragma once

#include <chrono>
#include <optional>

#include "platform/failure.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/posix_raw_input.h"
#include "platform/terminal/posix_resize_notification.h"
#include "platform/terminal/terminal_abilities.h"

namespace anscbbs {

// Keys from standard input, decoded from the terminal's bytes.
class TerminalKeyboard final : public Keyboard {
 public:
  // A read that fails for a reason other than the input's end throws a
  // Failure carrying read_at. Typed characters are decoded in the locale's
  // character set (locale_character_set).
  explicit TerminalKeyboard(Location read_at);

  bool is_terminal() const override { return terminal_; }
  void discard_typeahead() override;
  void wait_for_key() override;
  std::optional<Key> read_key() override;
  std::size_t read_input(std::span<char> into) override;
  void set_input_mode(InputMode mode) override;

 private:
  enum class Arrival { byte, timeout, resize, end };
  struct Input {
    Arrival arrival;
    unsigned char byte = 0;
  };
  enum class Resizes { ignored, reported };

  // The next byte, waiting at most timeout (forever without one), or a
  // resize of the terminal when they are reported.
  Input next_input(std::optional<std::chrono::milliseconds> timeout, Resizes resizes);
  // One byte of input that is not a terminal, for a wait: nothing at its end.
  std::optional<unsigned char> read_byte();
  [[noreturn]] void fail(int error_number) const;

  Location read_at_;
  bool terminal_;
  bool at_end_;
  std::optional<KeyDecoder> decoder_;  // from the first key on
  std::optional<RawInput> raw_;
};

}  // namespace anscbbs
