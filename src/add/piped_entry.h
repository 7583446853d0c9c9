#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "add/line_editor.h"
#include "platform/refusal.h"
#include "platform/text/character_set.h"
#include "platform/text/utf8_character.h"

namespace anscbbs {

// The entry from input that is not a terminal, put through the rules the
// line editor applies to typed keys: printable characters typed, Tab to the
// next multiple of 8, every other control byte (CR, ESC, 1Ah...) dropped, at
// most LineEditor::max_length characters kept. The line ends at the first LF
// or at the end of the input. In CharacterSet::utf8 the input is UTF-8, as
// typed keys are: each character CP437 has is its one byte 80h-FFh, and one
// it lacks (or bytes that are no character) is left out and told in
// left_out(); with CharacterSet::bytes every byte 80h-FFh is typed as it is.
class PipedEntry {
 public:
  // How far the line end is looked for: input with no LF so far is refused
  // rather than read for ever (`anscbbs add </dev/zero`).
  static constexpr std::size_t max_scanned = 1024 * 1024;
  // How many of the characters left out are told one by one; the rest are
  // counted in one more line.
  static constexpr std::size_t max_told = 10;

  explicit PipedEntry(CharacterSet characters = CharacterSet::bytes) : characters_(characters) {}

  // Takes the next block of the input; true once the line is complete and
  // nothing more of the input is wanted. Throws Refusal past max_scanned.
  bool feed(std::string_view block);

  std::string_view text() const { return editor_.text(); }

  // Why characters of the input are not in the entry, one message each:
  // "the entry's character U+20AC at column 12 is not in CP437 and was left out".
  std::vector<std::string> left_out() const;

 private:
  void take(unsigned char byte);
  void take_character(unsigned char byte);
  void leave_out(std::string_view bytes, bool character);
  std::string left_out_line(std::string_view bytes, bool character) const;

  CharacterSet characters_;
  LineEditor editor_;
  Utf8Character character_;
  std::size_t scanned_ = 0;
  bool ended_ = false;
  std::vector<std::string> told_;
  std::size_t left_out_ = 0;
};

}  // namespace anscbbs
