#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs::testing {

// A console that keeps what it is told as text: "\n" for a line end,
// "<row;col>" for a cursor move, "<bell>" and "<set-up>".
class FakeConsole final : public Console {
 public:
  std::string output;
  bool terminal = true;
  TerminalControl terminal_control = TerminalControl::full;
  int screen_rows = 25;
  std::optional<std::size_t> fail_after_writes;  // throw on the write after this many
  int drawn_column = 0;                          // where the last draw left the cursor

  void set_up() override { output += "<set-up>"; }
  void write(std::string_view text) override {
    if (fail_after_writes && writes_++ >= *fail_after_writes) {
      throw Failure("Device I/O error", Location{0xFFFF, 0x0001});
    }
    output += text;
  }
  void draw(std::string_view bytes, int column_after) override {
    output += bytes;
    drawn_column = column_after;
  }
  void end_line() override { output += "\n"; }
  void move_to(int row, int column) override {
    // Appended piece by piece: GCC 12 misreads "<" + std::string as an
    // overlapping copy (-Wrestrict) once optimised.
    output += '<';
    output += std::to_string(row);
    output += ';';
    output += std::to_string(column);
    output += '>';
  }
  void bell() override { output += "<bell>"; }
  int rows() const override { return screen_rows; }
  int columns() const override { return 80; }
  bool is_terminal() const override { return terminal; }
  TerminalControl control() const override { return terminal_control; }
  void finish() override {}

 private:
  std::size_t writes_ = 0;
};

// A keyboard fed from a list of keys or bytes: past their end it answers
// the end of input. Where no key may be read at all (a bulletin run reads
// none outside its report's wait), keys_forbidden makes a read throw.
class FakeKeyboard final : public Keyboard {
 public:
  std::deque<Key> keys;
  std::string bytes;
  bool terminal = true;
  bool keys_forbidden = false;
  int waits = 0;
  int discards = 0;
  std::function<void()> on_wait;  // runs while a key is awaited

  bool is_terminal() const override { return terminal; }
  void discard_typeahead() override { ++discards; }
  void wait_for_key() override {
    ++waits;
    if (on_wait) on_wait();
  }
  std::optional<Key> read_key() override {
    refuse_if_forbidden();
    if (keys.empty()) return std::nullopt;
    const Key key = keys.front();
    keys.pop_front();
    return key;
  }
  void set_input_mode(InputMode mode) override { raw = mode == InputMode::raw; }
  bool raw = false;
  // At most block_size bytes a read, so that lines are cut across reads.
  std::size_t block_size = 7;
  std::size_t read_input(std::span<char> into) override {
    refuse_if_forbidden();
    const std::size_t got = std::min({into.size(), bytes.size(), block_size});
    std::copy_n(bytes.data(), got, into.data());
    bytes.erase(0, got);
    return got;
  }

 private:
  void refuse_if_forbidden() const {
    if (keys_forbidden) throw std::logic_error("a key was read where none may be");
  }
};

}  // namespace anscbbs::testing
