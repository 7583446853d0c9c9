#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

enum class Colours { shown, left_out };

// The text as the BBS shows it to its callers, fed block by block: each "@X"
// with two upper-case hexadecimal digits (background, foreground) becomes an
// ECMA-48 colour change when colours are shown and vanishes when they are
// left out; CR LF becomes "\n". The output of a whole text is the same
// however it is cut.
class ColourCodeRenderer {
 public:
  explicit ColourCodeRenderer(Colours colours) : colours_(colours) {}
  // Appends to out what the block shows; at most 3 bytes wait for the next.
  void feed(std::string_view block, std::string& out);
  // The end of the text.
  void finish(std::string& out);

 private:
  Colours colours_;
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
