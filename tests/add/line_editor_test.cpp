#include "add/line_editor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace anscbbs {

static void PrintTo(LineEditor::Outcome outcome, std::ostream* out) {
  switch (outcome) {
    case LineEditor::Outcome::accepted:
      *out << "accepted";
      return;
    case LineEditor::Outcome::bell:
      *out << "bell";
      return;
    case LineEditor::Outcome::finished:
      *out << "finished";
      return;
    case LineEditor::Outcome::interrupted:
      *out << "interrupted";
      return;
  }
  *out << "outcome " << static_cast<int>(outcome);
}

namespace {

using Outcome = LineEditor::Outcome;
using K = KeyKind;

// Some typed text, or one editing key pressed a number of times.
struct Stroke {
  Stroke(const char* typed) : text(typed) {}
  Stroke(std::string typed) : text(std::move(typed)) {}
  Stroke(KeyKind key, int count = 1) : kind(key), times(count) {}

  std::string text;
  KeyKind kind = KeyKind::character;
  int times = 0;
};

struct Case {
  std::string_view label;
  std::vector<Stroke> strokes;
  std::string text;
  std::size_t cursor;
  Outcome last;  // of the last key pressed
  bool inserting = false;
};

struct Result {
  std::string text;
  std::size_t cursor;
  Outcome last;
  bool inserting;
};

Result edit(const std::vector<Stroke>& strokes) {
  LineEditor editor;
  Outcome last = Outcome::accepted;
  for (const Stroke& stroke : strokes) {
    for (char c : stroke.text) {
      last = editor.apply(Key{KeyKind::character, static_cast<unsigned char>(c)});
    }
    for (int i = 0; i < stroke.times; ++i) last = editor.apply(Key{stroke.kind});
  }
  return {std::string(editor.text()), editor.cursor(), last, editor.inserting()};
}

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result result = edit(c.strokes);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.cursor, c.cursor);
    EXPECT_EQ(result.last, c.last);
    EXPECT_EQ(result.inserting, c.inserting);
  }
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

const std::string full(255, 'a');
const std::string one_short(254, 'a');

TEST(LineEditorTest, TypesInOvertypeAndInsertMode) {
  check({
      {"typing appends", {"abc"}, "abc", 3, Outcome::accepted},
      {"overtype replaces under the cursor", {"abc", K::home, "X"}, "Xbc", 1, Outcome::accepted},
      {"overtype runs on past the end", {"abc", {K::left, 2}, "XYZ"}, "aXYZ", 4, Outcome::accepted},
      {"Ins starts inserting", {"abc", K::insert}, "abc", 3, Outcome::accepted, true},
      {"insert pushes the rest right",
       {K::insert, "abc", K::home, "X"},
       "Xabc",
       1,
       Outcome::accepted,
       true},
      {"insert in the middle",
       {"abc", K::insert, K::left, "XY"},
       "abXYc",
       4,
       Outcome::accepted,
       true},
      {"Ins twice is overtype again",
       {"abc", {K::insert, 2}, K::home, "X"},
       "Xbc",
       1,
       Outcome::accepted},
      {"high bytes are typed as they are", {"\xE9\x80"}, "\xE9\x80", 2, Outcome::accepted},
  });
}

TEST(LineEditorTest, RefusesTheCharacterThatWouldMakeTheLineTooLong) {
  check({
      {"255 characters fit", {full}, full, 255, Outcome::accepted},
      {"256th refused in overtype", {full, "b"}, full, 255, Outcome::bell},
      {"only the overflowing character is refused",
       {one_short, "bc"},
       one_short + "b",
       255,
       Outcome::bell},
      {"256th refused in insert", {K::insert, full, K::home, "b"}, full, 0, Outcome::bell, true},
      {"insert refused in the middle",
       {full, K::insert, {K::left, 100}, "b"},
       full,
       155,
       Outcome::bell,
       true},
      {"overtyping a full line is accepted",
       {full, K::home, "b"},
       std::string("b").append(254, 'a'),
       1,
       Outcome::accepted},
  });
}

TEST(LineEditorTest, BackspaceAndDelRemoveOneCharacter) {
  check({
      {"Backspace at the end", {"abc", K::backspace}, "ab", 2, Outcome::accepted},
      {"Backspace in the middle closes the gap",
       {"abcd", {K::left, 2}, K::backspace},
       "acd",
       1,
       Outcome::accepted},
      {"Backspace at the first character",
       {"abc", K::home, K::right, K::backspace},
       "bc",
       0,
       Outcome::accepted},
      {"Backspace at the start rings", {"abc", K::home, K::backspace}, "abc", 0, Outcome::bell},
      {"Backspace on an empty line rings", {K::backspace}, "", 0, Outcome::bell},
      {"Del at the start", {"abc", K::home, K::del}, "bc", 0, Outcome::accepted},
      {"Del on the last character", {"abc", K::left, K::del}, "ab", 2, Outcome::accepted},
      {"Del at the end rings", {"abc", K::del}, "abc", 3, Outcome::bell},
      {"Del on an empty line rings", {K::del}, "", 0, Outcome::bell},
  });
}

TEST(LineEditorTest, MovesTheCursor) {
  check({
      {"Left", {"abc", K::left}, "abc", 2, Outcome::accepted},
      {"Left at the start rings", {"abc", K::home, K::left}, "abc", 0, Outcome::bell},
      {"Right inside the line", {"abc", K::home, K::right}, "abc", 1, Outcome::accepted},
      {"Right at the end adds a blank", {"ab", K::right}, "ab ", 3, Outcome::accepted},
      {"blanks from Right stay under later text",
       {"ab", {K::right, 2}, "c"},
       "ab  c",
       5,
       Outcome::accepted},
      {"Right at the end of a full line rings", {full, K::right}, full, 255, Outcome::bell},
      {"Right up to the limit", {one_short, K::right}, one_short + " ", 255, Outcome::accepted},
      {"Home", {"abc", K::home}, "abc", 0, Outcome::accepted},
      {"End", {"abc", K::home, K::end}, "abc", 3, Outcome::accepted},
  });
}

TEST(LineEditorTest, MovesByWords) {
  check({
      {"Ctrl-Left from the end",
       {"one two three", K::ctrl_left},
       "one two three",
       8,
       Outcome::accepted},
      {"Ctrl-Left twice",
       {"one two three", {K::ctrl_left, 2}},
       "one two three",
       4,
       Outcome::accepted},
      {"Ctrl-Left to the start",
       {"one two three", {K::ctrl_left, 3}},
       "one two three",
       0,
       Outcome::accepted},
      {"Ctrl-Left at the start rings",
       {"one two three", {K::ctrl_left, 4}},
       "one two three",
       0,
       Outcome::bell},
      {"Ctrl-Left from inside a word",
       {"one two", K::left, K::ctrl_left},
       "one two",
       4,
       Outcome::accepted},
      {"Ctrl-Left over several blanks",
       {"one  two   ", K::ctrl_left},
       "one  two   ",
       5,
       Outcome::accepted},
      {"Ctrl-Left over leading blanks", {"  ab", {K::ctrl_left, 2}}, "  ab", 0, Outcome::accepted},
      {"Ctrl-Right from the start",
       {"one two three", K::home, K::ctrl_right},
       "one two three",
       4,
       Outcome::accepted},
      {"Ctrl-Right from inside a word",
       {"one two", {K::left, 6}, K::ctrl_right},
       "one two",
       4,
       Outcome::accepted},
      {"Ctrl-Right from a blank",
       {"a   b", K::home, K::right, K::ctrl_right},
       "a   b",
       4,
       Outcome::accepted},
      {"Ctrl-Right in the last word goes to the end",
       {"one two", K::home, {K::ctrl_right, 2}},
       "one two",
       7,
       Outcome::accepted},
      {"Ctrl-Right at the end rings", {"one two", K::ctrl_right}, "one two", 7, Outcome::bell},
  });
}

TEST(LineEditorTest, ErasesTheLineOrItsTail) {
  check({
      {"Esc erases everything", {"abc", K::left, K::escape}, "", 0, Outcome::accepted},
      {"Esc keeps insert mode",
       {K::insert, "abc", K::escape, "x", K::home, "y"},
       "yx",
       1,
       Outcome::accepted,
       true},
      {"Ctrl-End cuts at the cursor",
       {"abcdef", K::home, {K::right, 2}, K::ctrl_end},
       "ab",
       2,
       Outcome::accepted},
      {"Ctrl-End at the start empties", {"abc", K::home, K::ctrl_end}, "", 0, Outcome::accepted},
      {"Ctrl-End at the end changes nothing", {"abc", K::ctrl_end}, "abc", 3, Outcome::accepted},
  });
}

TEST(LineEditorTest, TabFillsToTheNextMultipleOfEight) {
  check({
      {"overtype, empty line", {K::tab}, blanks(8), 8, Outcome::accepted},
      {"overtype, from column 3", {"abc", K::tab}, "abc" + blanks(5), 8, Outcome::accepted},
      {"overtype, one short of a stop", {"abcdefg", K::tab}, "abcdefg ", 8, Outcome::accepted},
      {"overtype, on a stop gives eight",
       {"abcdefgh", K::tab},
       "abcdefgh" + blanks(8),
       16,
       Outcome::accepted},
      {"overtype overwrites",
       {"abcdefghij", K::home, K::tab},
       blanks(8) + "ij",
       8,
       Outcome::accepted},
      {"overtype overwrites and extends",
       {"abcdef", K::home, {K::right, 2}, K::tab},
       "ab" + blanks(6),
       8,
       Outcome::accepted},
      {"insert pushes the rest right",
       {K::insert, "abcdef", K::home, {K::right, 2}, K::tab},
       "ab" + blanks(6) + "cdef",
       8,
       Outcome::accepted,
       true},
      {"insert on a stop gives eight",
       {K::insert, "abcdefghXY", {K::left, 2}, K::tab},
       "abcdefgh" + blanks(8) + "XY",
       16,
       Outcome::accepted,
       true},
      {"two tabs",
       {"a", {K::tab, 2}, "b"},
       std::string("a").append(blanks(15)) + "b",
       17,
       Outcome::accepted},
  });
}

TEST(LineEditorTest, RefusesTheTabThatWouldMakeTheLineTooLong) {
  const std::string a247(247, 'a');
  const std::string a250(250, 'a');
  check({
      {"insert, last blank fits",
       {K::insert, a247, K::tab},
       a247 + " ",
       248,
       Outcome::accepted,
       true},
      {"insert, a tab up to exactly 255",
       {K::insert, one_short, K::home, {K::right, 7}, K::tab},
       std::string(7, 'a') + " " + std::string(247, 'a'),
       8,
       Outcome::accepted,
       true},
      {"insert, a full stop too many",
       {K::insert, a247, {K::tab, 2}},
       a247 + " ",
       248,
       Outcome::bell,
       true},
      {"insert in the middle of a long line",
       {K::insert, a250, K::home, K::tab},
       a250,
       0,
       Outcome::bell,
       true},
      {"overtype past the limit", {a250, K::tab}, a250, 250, Outcome::bell},
      {"overtype that would only partly extend",
       {full, {K::left, 7}, K::tab},
       full,
       248,
       Outcome::bell},
      {"overtype inside a full line",
       {full, K::home, K::tab},
       blanks(8) + std::string(247, 'a'),
       8,
       Outcome::accepted},
  });
}

TEST(LineEditorTest, EnterAndCtrlCEndTheInputAndOtherKeysRing) {
  check({
      {"Enter finishes with the line as it is", {"ab c ", K::enter}, "ab c ", 5, Outcome::finished},
      {"Enter on an empty line", {K::enter}, "", 0, Outcome::finished},
      {"Enter in the middle keeps the whole line",
       {"abc", K::home, K::enter},
       "abc",
       0,
       Outcome::finished},
      {"Ctrl-C interrupts", {"ab", K::interrupt}, "ab", 2, Outcome::interrupted},
      {"Up, Down, function keys ring", {"ab", K::left, K::other}, "ab", 1, Outcome::bell},
  });
}

}  // namespace
}  // namespace anscbbs
