#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace anscbbs::testing {

// An xterm-like screen of unbounded height for the line display's bytes: a
// character in the last column leaves the cursor there until the next one
// wraps it; a line feed returns to column 1, as the terminal's output
// processing does. Bytes the display must never send throw std::logic_error.
// A resize cuts or widens every row in place, as xterm does, reflowing nothing.
class ModelTerminal {
 public:
  explicit ModelTerminal(std::size_t width) : width_(width) {}

  void resize(std::size_t width) {
    for (std::string& line : rows_) line.resize(width, '\0');
    width_ = width;
    column_ = std::min(column_, width_ - 1);
    pending_wrap_ = false;
  }

  void play(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        i = play_sequence(bytes, i);
      } else if (c == '\r') {
        column_ = 0;
        pending_wrap_ = false;
      } else if (c == '\n') {
        ++row_;
        column_ = 0;
        pending_wrap_ = false;
      } else {
        require((c >= 0x20 && c <= 0x7E) || c >= 0x80, "only the line's own characters are drawn");
        if (pending_wrap_) {
          ++row_;
          column_ = 0;
          pending_wrap_ = false;
        }
        cell(row_, column_) = static_cast<char>(c);
        if (column_ + 1 == width_) {
          pending_wrap_ = true;
        } else {
          ++column_;
        }
      }
    }
  }

  // Every row, cleared cells as 00h.
  std::string screen() const {
    std::string all;
    for (const std::string& line : rows_) all += line;
    return all;
  }
  // What the screen shows, without the cleared cells after it.
  std::string text() const {
    const std::string all = screen();
    return all.substr(0, all.find_last_not_of('\0') + 1);
  }
  std::size_t row() const { return row_; }
  std::size_t column() const { return column_; }

 private:
  static void require(bool condition, const char* what) {
    if (!condition) throw std::logic_error(what);
  }

  // Returns the index of the sequence's final byte.
  std::size_t play_sequence(std::string_view bytes, std::size_t at) {
    require(at + 1 < bytes.size() && bytes[at + 1] == '[', "only CSI sequences");
    std::size_t end = at + 2;
    std::size_t n = 0;
    bool has_n = false;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
      n = n * 10 + static_cast<std::size_t>(bytes[end++] - '0');
      has_n = true;
    }
    require(end < bytes.size(), "a whole sequence");
    if (!has_n) n = 1;
    switch (bytes[end]) {
      case 'A':
        require(n <= row_, "never above the line's first row");
        row_ -= n;
        break;
      case 'C':
        column_ = std::min(width_ - 1, column_ + n);
        break;
      case 'J':
        erase_below();
        break;
      default:
        require(false, "a sequence the display is known to use");
    }
    pending_wrap_ = false;
    return end;
  }

  char& cell(std::size_t row, std::size_t column) {
    while (rows_.size() <= row) rows_.emplace_back(width_, '\0');
    return rows_[row][column];
  }

  void erase_below() {
    cell(row_, 0);
    for (std::size_t c = column_; c < width_; ++c) rows_[row_][c] = '\0';
    for (std::size_t r = row_ + 1; r < rows_.size(); ++r) rows_[r].assign(width_, '\0');
  }

  std::size_t width_;
  std::vector<std::string> rows_;
  std::size_t row_ = 0, column_ = 0;
  bool pending_wrap_ = false;
};

}  // namespace anscbbs::testing
