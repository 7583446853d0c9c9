#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "platform/terminal/key.h"

namespace anscbbs {

enum class InputMode {
  raw,       // keys one by one, not shown, Ctrl-C arriving as a key
  line_mode  // the terminal's own line mode, as the user had it
};

// The keyboard: standard input, read key by key.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Whether standard input is a terminal.
  virtual bool is_terminal() const = 0;
  // Drops what a terminal has received and not yet handed out, with any
  // escape sequence half decoded, so that the next key is typed after the
  // call. Input that is not a terminal keeps its bytes.
  virtual void discard_typeahead() = 0;
  // Waits for one key press, not shown; a function or cursor key is
  // consumed whole. Not a terminal: takes one byte. At the end of input, or
  // when the input cannot be read, returns at once; it never fails.
  virtual void wait_for_key() = 0;
  // The next key for the line editor, or KeyKind::resized as soon as the
  // terminal changes its size; nothing at the end of input (the terminal
  // hung up, or the input cannot be read).
  virtual std::optional<Key> read_key() = 0;
  // The next bytes as they come, for input that is not a terminal, at most
  // into.size(); 0 at the end of input.
  virtual std::size_t read_input(std::span<char> into) = 0;
  virtual void set_input_mode(InputMode mode) = 0;
};

// Raw keys for as long as it lives.
class RawKeys {
 public:
  explicit RawKeys(Keyboard& keyboard) : keyboard_(keyboard) {
    keyboard_.set_input_mode(InputMode::raw);
  }
  ~RawKeys() { keyboard_.set_input_mode(InputMode::line_mode); }
  RawKeys(const RawKeys&) = delete;
  RawKeys& operator=(const RawKeys&) = delete;

 private:
  Keyboard& keyboard_;
};

}  // namespace anscbbs
