/*
 * Checks the rule that decides whether a piece of text continues on the current terminal line or
 * starts the next one. One test asks for single placements; the other feeds column_after back in
 * as the next column and rebuilds the rows from the answers. Columns count from 1, and a column of
 * width + 1 stands for a full line.
 */
#include "platform/terminal/piece_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anscbbs {
namespace {

TEST(PiecePlacement, PieceThatDoesNotFitStartsOnTheNextLineUnlessInColumnOne) {
  struct Case {
    const char* label;
    int column, width;
    std::size_t length;
    bool on_next_line;
    int column_after;
  };
  // A piece fits while column + length is at most width + 1: 72 + 9 = 81 stays on an 80-column
  // line, 73 + 9 = 82 moves and ends at 1 + 9 = 10. From column 1 a piece of 85 wraps and leaves 5
  // characters on its last row, so column 6; one of 160 leaves that row full, so 81 and not 1.
  const std::vector<Case> cases = {
      {"fits in the rest of the line", 10, 80, 20, false, 30},
      {"fills the line exactly", 72, 80, 9, false, 81},
      {"one character too many", 73, 80, 9, true, 10},
      {"*Break* behind 73 characters", 74, 80, 7, false, 81},
      {"*Break* behind 74 characters", 75, 80, 7, true, 8},
      {"column 1: a long piece is never moved", 1, 80, 85, false, 6},
      {"column 1: exactly two lines", 1, 80, 160, false, 81},
      {"a line already full", 81, 80, 1, true, 2},
      {"an empty piece stays put", 81, 80, 0, false, 81},
      {"an empty piece in column 1", 1, 80, 0, false, 1},
      {"too long for a new line too: it wraps there", 50, 60, 70, true, 11},
      {"narrow terminal", 53, 60, 8, false, 61},
      {"narrow terminal, moved", 61, 60, 12, true, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PiecePlacement placement = place_piece(c.column, c.width, c.length);
    EXPECT_EQ(placement.on_next_line, c.on_next_line);
    EXPECT_EQ(placement.column_after, c.column_after);
  }
}

// Written piece by piece, no row ever holds part of a piece that fitted on one row.
TEST(PiecePlacement, PiecesThatFitALineAreNeverSplit) {
  const std::vector<std::string> pieces = {"Device unavailable", " in ",     "line ",
                                           "No line number in ", "module ",  "ANSCMAIN",
                                           " at address ",       "1100:0008"};
  // The longest pieces have 18 characters, so 20 columns hold each of them. Below 18 a piece would
  // have to wrap, while the loop puts it whole on one row.
  for (int width = 20; width <= 90; ++width) {
    SCOPED_TRACE(width);
    int column = 1;
    std::vector<std::string> rows(1);
    for (const std::string& piece : pieces) {
      const PiecePlacement placement = place_piece(column, width, piece.size());
      if (placement.on_next_line) rows.emplace_back();
      rows.back() += piece;
      column = placement.column_after;
      ASSERT_GE(column, 1);
      ASSERT_LE(column, width + 1);
    }
    std::string joined;
    for (const std::string& row : rows) {
      EXPECT_LE(row.size(), static_cast<std::size_t>(width));
      joined += row;
    }
    EXPECT_EQ(joined,
              "Device unavailable in line No line number in module ANSCMAIN at address "
              "1100:0008");
  }
}

}  // namespace
}  // namespace anscbbs
