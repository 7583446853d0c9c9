/*
 * Checks LineDisplay by effect, not by its exact bytes: what redraw and finish return is played on
 * a small model terminal, whose text and cursor are then compared with the line being edited. The
 * model keeps its state between calls, so a redraw that misjudges where the previous one left the
 * cursor shows up as a wrong row or leftover text.
 */
#include "entry/line_display.h"

#include <gtest/gtest.h>

#include <vector>

namespace anscbbs {
namespace {

// Plays the display's bytes on a tiny model terminal, with the pending wrap
// of a real one, and reports where each character stands.
class ModelTerminal {
 public:
  explicit ModelTerminal(std::size_t width) : width_(width) {}

  // Understands the cursor moves A and C and the erase J; a missing number counts as 1. An escape
  // sequence must arrive whole in one call, as no half-read state is kept.
  void play(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        std::size_t end = i + 2;
        int n = 0;
        bool has_n = false;
        while (bytes[end] >= '0' && bytes[end] <= '9') {
          n = n * 10 + (bytes[end++] - '0');
          has_n = true;
        }
        if (!has_n) n = 1;
        switch (bytes[end]) {
          case 'A':
            row_ = row_ >= static_cast<std::size_t>(n) ? row_ - n : 0;
            break;
          case 'C':
            column_ = std::min(width_ - 1, column_ + n);
            break;
          case 'J':
            erase_below();
            break;
        }
        pending_wrap_ = false;
        i = end;
      } else if (c == '\r') {
        column_ = 0;
        pending_wrap_ = false;
      } else if (c == '\n') {
        ++row_;
        column_ = 0;  // output processing adds the carriage return
        pending_wrap_ = false;
      } else {
        if (pending_wrap_) {
          ++row_;
          column_ = 0;
          pending_wrap_ = false;
        }
        cell(row_, column_) = c;
        // In the last column the cursor stays put and only the flag is set. With width 10, the
        // tenth character leaves it at row 0, column 9; the eleventh first moves to row 1, column
        // 0.
        if (column_ + 1 == width_) {
          pending_wrap_ = true;
        } else {
          ++column_;
        }
      }
    }
  }

  // Rows are joined without line breaks, so 25 characters over three rows read as one string.
  // Trailing blanks are cut; on a blank screen npos + 1 wraps to 0 and gives an empty string.
  std::string text() const {
    std::string all;
    for (const std::string& line : rows_) all += line;
    return all.substr(0, all.find_last_not_of(' ') + 1);
  }
  std::size_t row() const { return row_; }
  std::size_t column() const { return column_; }

 private:
  char& cell(std::size_t row, std::size_t column) {
    while (rows_.size() <= row) rows_.emplace_back(width_, ' ');
    return rows_[row][column];
  }
  void erase_below() {
    // Makes sure the cursor's row exists before it is indexed below.
    cell(row_, 0);
    for (std::size_t c = column_; c < width_; ++c) rows_[row_][c] = ' ';
    for (std::size_t r = row_ + 1; r < rows_.size(); ++r) rows_[r].assign(width_, ' ');
  }

  std::size_t width_;
  std::vector<std::string> rows_;
  std::size_t row_ = 0, column_ = 0;
  bool pending_wrap_ = false;
};

TEST(LineDisplay, RedrawsLinesOverSeveralRowsWithTheCursorInPlace) {
  constexpr std::size_t width = 10;
  struct Step {
    std::string text;
    std::size_t cursor;
  };
  const std::vector<Step> steps = {
      {"a", 1},
      {std::string(9, 'b'), 9},
      {std::string(10, 'c'), 10},  // fills the row exactly
      {std::string(10, 'd'), 4},
      {std::string(25, 'e'), 25},
      {std::string(25, 'f'), 0},
      {std::string(20, 'g'), 20},
      {std::string(20, 'h'), 19},
      {"short", 2},  // shorter again: the rows below are cleared
  };
  ModelTerminal terminal(width);
  LineDisplay display(width);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text + " at " + std::to_string(step.cursor));
    terminal.play(display.redraw(step.text, step.cursor));
    EXPECT_EQ(terminal.text(), step.text);
    // A cursor just after a full row belongs to the next one: 20 in width 10 stands at row 2,
    // column 0, so the display may not leave the wrap pending.
    EXPECT_EQ(terminal.row(), step.cursor / width);
    EXPECT_EQ(terminal.column(), step.cursor % width);
  }
}

TEST(LineDisplay, FinishLeavesTheCursorInColumnOneOfTheNextRow) {
  for (std::size_t length : {0u, 3u, 10u, 20u, 23u}) {
    SCOPED_TRACE(length);
    ModelTerminal terminal(10);
    LineDisplay display(10);
    const std::string text(length, 'x');
    terminal.play(display.redraw(text, 0));
    terminal.play(display.finish(text));
    // Rounds up: 23 characters use (23 + 9) / 10 = 3 rows, 20 use 2. An empty line still takes one
    // row, which the formula would give as 0.
    const std::size_t rows_used = length == 0 ? 1 : (length + 9) / 10;
    EXPECT_EQ(terminal.row(), rows_used);
    EXPECT_EQ(terminal.column(), 0u);
    EXPECT_EQ(terminal.text(), text);
  }
}

}  // namespace
}  // namespace anscbbs
