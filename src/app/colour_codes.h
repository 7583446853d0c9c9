#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bulletin/code_forms.h"

namespace anscbbs {

enum class Colours { shown, left_out };

// The text as the BBS shows it to its callers, fed block by block: each
// colour code of the form becomes an ECMA-48 colour change when colours are
// shown and vanishes when they are left out; CR LF becomes "\n". The codes
// each form reads, as its packages document them:
//   at-x    "@X" and two upper-case hexadecimal digits (background, foreground)
//   ansi    SGR sequences ESC [ ... m: 0, 1 bold (bright foreground), 5 blink
//           (bright background), 22, 25, 30-37, 39, 40-47, 49; every other
//           control sequence ESC [ ... is left out
//   pipe    |00-|15 foreground, |16-|23 background, |24-|31 bright background
//   ctrl-a  Ctrl-A and K R G Y B M C W (foreground, either case), H bright,
//           0-7 background, I blink, N normal, A a Ctrl-A byte; any other
//           Ctrl-A code is left out
//   none    no codes
// The output of a whole text is the same however it is cut.
class ColourCodeRenderer {
 public:
  // Longer, an ESC [ is text: no SGR the writers use comes near.
  static constexpr std::size_t longest_escape_sequence = 64;

  explicit ColourCodeRenderer(Colours colours, CodeForm form = CodeForm::at_x)
      : colours_(colours), form_(form) {}
  // Appends to out what the block shows; the start of a code (at most
  // longest_escape_sequence bytes) or of a CR LF waits for the next block.
  void feed(std::string_view block, std::string& out);
  // The end of the text: what a block's end held back is shown as text, and
  // the terminal's own colours are set again when a colour was shown.
  void finish(std::string& out);

 private:
  // What the bytes at the start of rest are to the form's reader.
  struct Reading {
    enum class Kind { text, code, more_needed } kind;
    std::size_t length = 0;                                 // of a code
    std::optional<unsigned char> attribute = std::nullopt;  // a code's new attribute
    bool ctrl_a_byte = false;                               // Ctrl-A A
  };
  Reading read(std::string_view rest) const;
  unsigned char attribute_or_normal() const { return attribute_.value_or(0x07); }
  void show_current(std::string& out);
  // Shows text up to the start of a code or a CR LF it cuts off, which
  // at_end shows as text; returns the bytes shown.
  std::size_t show(std::string_view text, bool at_end, std::string& out);

  Colours colours_;
  CodeForm form_;
  std::optional<unsigned char> attribute_;  // the last one set; none before the first code
  // The colour in force, whether the terminal shows it yet, and whether the
  // terminal shows any colour of ours. A line end drops the colour on the
  // terminal, so that a scrolled-in line or the shell prompt is not painted;
  // the next text of the following line takes it up again, as the BBS carries
  // a colour from line to line.
  std::string current_;
  bool current_shown_ = false;
  bool coloured_ = false;
  std::string held_;  // the start of a code or of CR LF at a block's end
};

}  // namespace anscbbs
