#include "add/line_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/model_terminal.h"

namespace anscbbs {
namespace {

using testing::ModelTerminal;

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
    EXPECT_EQ(terminal.row(), step.cursor / width);
    EXPECT_EQ(terminal.column(), step.cursor % width);
    EXPECT_EQ(display.column(), static_cast<int>(terminal.column()) + 1);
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
    const std::size_t rows_used = length == 0 ? 1 : (length + 9) / 10;
    EXPECT_EQ(terminal.row(), rows_used);
    EXPECT_EQ(terminal.column(), 0u);
    EXPECT_EQ(display.column(), 1);
    EXPECT_EQ(terminal.text(), text);
  }
}

TEST(LineDisplay, ResizeRedrawsTheLineOnceInPlaceForTheNewWidth) {
  struct Case {
    const char* label;
    std::size_t old_width, new_width, length, cursor;
  };
  const Case cases[] = {
      {"narrower, one row becomes two", 20, 8, 15, 15},
      {"narrower, cursor inside", 20, 8, 15, 3},
      {"narrower, cursor past the new width", 20, 8, 15, 12},
      {"wider, three rows become one", 8, 30, 20, 20},
      {"wider, cursor on the first row", 8, 30, 20, 5},
      {"wider, a full row waiting to wrap", 10, 25, 20, 20},
      {"narrower, a full row waiting to wrap", 10, 4, 10, 10},
      {"narrower to one column", 10, 1, 5, 2},
      {"empty line", 10, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text;
    for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    ModelTerminal terminal(c.old_width);
    LineDisplay display(c.old_width);
    terminal.play(display.redraw(text, c.cursor));
    terminal.resize(c.new_width);
    terminal.play(display.resize(c.new_width, text, c.cursor));
    EXPECT_EQ(terminal.text(), text);
    EXPECT_EQ(terminal.row(), c.cursor / c.new_width);
    EXPECT_EQ(terminal.column(), c.cursor % c.new_width);

    // Typing goes on at the new width, and the line ends below its last row.
    const std::string longer = text + "XYZ";
    terminal.play(display.redraw(longer, longer.size()));
    EXPECT_EQ(terminal.text(), longer);
    terminal.play(display.finish(longer));
    EXPECT_EQ(terminal.row(), (longer.size() + c.new_width - 1) / c.new_width);
    EXPECT_EQ(terminal.column(), 0u);
  }
}

// Where "*Break*" will be written: the console learns the column from the display.
TEST(LineDisplay, MoveToEndReportsTheColumnBehindTheLastCharacter) {
  for (std::size_t length : {0u, 3u, 9u, 10u, 11u, 20u}) {
    SCOPED_TRACE(length);
    ModelTerminal terminal(10);
    LineDisplay display(10);
    const std::string text(length, 'x');
    terminal.play(display.redraw(text, 0));
    terminal.play(display.move_to_end(text));
    EXPECT_EQ(terminal.row(), length / 10);
    EXPECT_EQ(terminal.column(), length % 10);
    EXPECT_EQ(display.column(), static_cast<int>(terminal.column()) + 1);
  }
}

}  // namespace
}  // namespace anscbbs
