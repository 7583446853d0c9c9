#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/terminal/key.h"

namespace anscbbs {

// One line being typed: at most max_length bytes, a cursor from 0 to the length, and overtyping
// (the starting state) or inserting. It only keeps the line; drawing it is the caller's business.
class LineEditor {
 public:
  static constexpr std::size_t max_length = 255;
  // Tab fills with blanks up to the next multiple of this many characters.
  static constexpr std::size_t tab_width = 8;

  enum class Outcome {
    accepted,     // the key did its work (possibly none, as Home at the start)
    bell,         // the key was refused or means nothing here; line and cursor are unchanged
    finished,     // Enter: the line is complete
    interrupted,  // Ctrl-C: the input is to be abandoned
  };

  // Carries out one key on the line.
  Outcome apply(Key key);

  std::string_view text() const { return text_; }
  // The number of characters left of the cursor.
  std::size_t cursor() const { return cursor_; }
  bool inserting() const { return inserting_; }

 private:
  Outcome type(unsigned char byte);
  Outcome backspace();
  Outcome delete_under_cursor();
  Outcome move_left();
  Outcome move_right();
  Outcome word_left();
  Outcome word_right();
  Outcome tab();

  std::string text_;
  std::size_t cursor_ = 0;
  bool inserting_ = false;
};

}  // namespace anscbbs
