#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bulletin/code_forms.h"
#include "platform/text/character_set.h"

namespace anscbbs {

enum class Colours { shown, left_out };

// The text as the BBS shows it to its callers, fed block by block, written
// for a terminal of the given character set: each colour code that the
// form's reader (CodeReader) reads becomes an ECMA-48 colour change when
// colours are shown and vanishes when they are left out; CR LF becomes "\n".
// Of the text's control bytes only CR, LF and Tab reach the terminal; every
// other one (ESC among them) is shown as the character the PC draws for it
// in UTF-8 and left out in any other character set
// (append_control_byte_as_text), so that the colour changes are the only
// sequences written. The output of a whole text is the same however it is
// cut.
class ColourCodeRenderer {
 public:
  explicit ColourCodeRenderer(Colours colours, CodeForm form = CodeForm::at_x,
                              CharacterSet characters = CharacterSet::bytes)
      : screen_(colours, characters), reader_(form) {}
  // Appends to out what the block shows; the start of a code (at most
  // CodeReader::longest_escape_sequence bytes) or of a CR LF waits for the
  // next block.
  void feed(std::string_view block, std::string& out);
  // The end of the text: what a block's end held back is shown as text, and
  // the terminal's own colours are set again when a colour was shown.
  void finish(std::string& out);

 private:
  // What the reader's pieces show on the terminal.
  class Screen : public CodeReader::Sink {
   public:
    Screen(Colours colours, CharacterSet characters) : colours_(colours), characters_(characters) {}
    void text(std::string_view bytes) override;
    void code(std::optional<unsigned char> attribute) override;
    // A CR held back for the LF that may follow it shown as the text it is.
    void show_held_cr();
    void finish();
    // Writes the text held for the terminal's character set to out.
    void flush();

    std::string* out = nullptr;

   private:
    void show_current();
    void end_line();

    Colours colours_;
    CharacterSet characters_;
    std::string text_;  // CP437 text not yet written to out
    // The colour in force, whether the terminal shows it yet, and whether the
    // terminal shows any colour of ours. A line end drops the colour on the
    // terminal, so that a scrolled-in line or the shell prompt is not
    // painted; the next text of the following line takes it up again, as the
    // BBS carries a colour from line to line.
    std::string current_;
    bool current_shown_ = false;
    bool coloured_ = false;
    bool held_cr_ = false;  // the last piece of text ended with a CR
  };

  Screen screen_;
  CodeReader reader_;
};

}  // namespace anscbbs
