#pragma once

// The bulletin layer's rules on whole texts, as the tests and fuzz targets
// take them: each over the class or function the program runs.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/bulletin_layout.h"
#include "bulletin/code_forms.h"
#include "bulletin/day_rule.h"
#include "bulletin/occasion_check.h"

namespace anscbbs::testing {

// The line as it goes into the selection table, or nothing when the day rule
// does not select it.
inline std::optional<std::string> select_occasion_line(std::string_view line,
                                                       std::string_view todays_key,
                                                       int weekday_index) {
  if (!DayRule(todays_key, weekday_index).selects(line)) return std::nullopt;
  std::string selected(line);
  occasion_line::store_mark(selected);
  return selected;
}

// The entry line for a selected occasion line, or nothing.
inline std::optional<std::string> entry_line(std::string_view occasion_line) {
  std::string line;
  if (!append_entry_line(occasion_line, line)) return std::nullopt;
  return line;
}

// The problems of a whole file held in memory.
inline std::vector<OccasionProblem> check_occasion_file(std::string_view path,
                                                        std::string_view bytes) {
  OccasionFileCheck check(month_of_file(path));
  check.feed(bytes);
  check.finish();
  return check.problems();
}

// A piece of what a form's reader reads: text, or a code and the attribute
// it sets.
struct CodePiece {
  std::string text;                        // empty for a code
  std::optional<unsigned char> attribute;  // a code's, if it sets one
  bool code = false;

  friend bool operator==(const CodePiece&, const CodePiece&) = default;
  friend std::ostream& operator<<(std::ostream& out, const CodePiece& piece) {
    if (!piece.code) return out << "text \"" << piece.text << '"';
    if (!piece.attribute) return out << "code";
    return out << "code " << static_cast<int>(*piece.attribute);
  }
};
inline CodePiece text_piece(std::string text) { return {std::move(text), std::nullopt, false}; }
inline CodePiece code_piece(std::optional<unsigned char> attribute) {
  return {{}, attribute, true};
}

// The pieces the reader of the form reads in a whole text, fed in two blocks
// cut at cut; text that comes in two pieces side by side is one.
inline std::vector<CodePiece> read_colour_codes(CodeForm form, std::string_view text,
                                                std::size_t cut = std::string_view::npos) {
  struct Pieces : CodeReader::Sink {
    std::vector<CodePiece> read;
    void text(std::string_view bytes) override {
      if (read.empty() || read.back().code) read.push_back(text_piece({}));
      read.back().text.append(bytes);
    }
    void code(std::optional<unsigned char> attribute) override {
      read.push_back(code_piece(attribute));
    }
  } pieces;
  CodeReader reader(form);
  cut = std::min(cut, text.size());
  reader.feed(text.substr(0, cut), pieces);
  reader.feed(text.substr(cut), pieces);
  reader.finish(pieces);
  return pieces.read;
}

// Text as the caller sees it: each stretch with the attribute in force (none
// before the first), as the reader of the form reads it; the codes that come
// one after another count as the last of them, and a code that sets no
// attribute changes nothing.
struct ShownText {
  std::optional<unsigned char> attribute;
  std::string text;

  friend bool operator==(const ShownText&, const ShownText&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ShownText& shown) {
    if (shown.attribute) out << static_cast<int>(*shown.attribute) << ' ';
    return out << '"' << shown.text << '"';
  }
};
inline std::vector<ShownText> shown_text(CodeForm form, std::string_view text,
                                         std::size_t cut = std::string_view::npos) {
  std::vector<ShownText> shown;
  std::optional<unsigned char> attribute;
  bool changed = true;
  for (const CodePiece& piece : read_colour_codes(form, text, cut)) {
    if (piece.code) {
      if (piece.attribute) {
        attribute = piece.attribute;
        changed = true;
      }
      continue;
    }
    if (changed || shown.empty()) shown.push_back({attribute, {}});
    changed = false;
    shown.back().text += piece.text;
  }
  return shown;
}

}  // namespace anscbbs::testing
