#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "add/line_editor.h"
#include "platform/refusal.h"

namespace anscbbs {

// The entry from input that is not a terminal, put through the rules the
// line editor applies to typed keys: printable bytes (and 80h-FFh) typed,
// Tab to the next multiple of 8, every other control byte (CR, ESC, 1Ah...)
// dropped, at most LineEditor::max_length kept. The line ends at the first
// LF or at the end of the input.
class PipedEntry {
 public:
  // How far the line end is looked for: input with no LF so far is refused
  // rather than read for ever (`anscbbs add </dev/zero`).
  static constexpr std::size_t max_scanned = 1024 * 1024;

  // Takes the next block of the input; true once the line is complete and
  // nothing more of the input is wanted. Throws Refusal past max_scanned.
  bool feed(std::string_view block);

  std::string_view text() const { return editor_.text(); }

 private:
  LineEditor editor_;
  std::size_t scanned_ = 0;
  bool ended_ = false;
};

}  // namespace anscbbs
