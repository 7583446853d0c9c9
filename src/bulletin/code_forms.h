#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/quoting.h"

namespace anscbbs {

// The colour codes a bulletin is written in, for the BBS package that shows it.
enum class CodeForm {
  at_x,    // "@X" and two hexadecimal digits, background then foreground (PCBoard, IcyBoard)
  ansi,    // ECMA-48 SGR sequences, as every package shows an ANSI display file
  pipe,    // "|00"-"|23" (Mystic, WWIV, ENiGMA, Synchronet)
  ctrl_a,  // Synchronet's Ctrl-A attribute codes
  none,    // no codes: plain text
};

// The character set of the bytes a bulletin is written in.
enum class TextEncoding { cp437, utf8 };

struct BulletinForm {
  CodeForm codes = CodeForm::at_x;
  TextEncoding encoding = TextEncoding::cp437;

  friend bool operator==(const BulletinForm&, const BulletinForm&) = default;
};

// The names the command line gives them, in the order --help lists them.
struct CodeFormName {
  std::string_view name;
  CodeForm form;
};
inline constexpr CodeFormName code_form_names[] = {
    {"at-x", CodeForm::at_x},     {"ansi", CodeForm::ansi}, {"pipe", CodeForm::pipe},
    {"ctrl-a", CodeForm::ctrl_a}, {"none", CodeForm::none},
};
struct TextEncodingName {
  std::string_view name;
  TextEncoding encoding;
};
inline constexpr TextEncodingName text_encoding_names[] = {
    {"cp437", TextEncoding::cp437},
    {"utf-8", TextEncoding::utf8},
};

std::optional<CodeForm> code_form_named(std::string_view name);
std::optional<TextEncoding> text_encoding_named(std::string_view name);

// The attribute byte (background in the high four bits, foreground in the
// low four) of the "@X" code at the start of text: "@X" and two upper-case
// hexadecimal digits, as the BBS reads it; nothing when text starts otherwise.
// Every other "@X" is text.
std::optional<unsigned char> attribute_code_at(std::string_view text);

// The two "@X" codes that set no attribute of their own: @X00 keeps the
// attribute in force aside (and shows nothing), @XFF brings the kept one
// back, light grey on black (07h) when none was kept, as the BBS starts a
// display file in it.
inline constexpr unsigned char saving_code = 0x00;
inline constexpr unsigned char restoring_code = 0xFF;
inline constexpr unsigned char starting_attribute = 0x07;

// Appends the code that sets the whole attribute in the form: nothing for
// none, the "@X" code itself for at-x (where 00h and FFh are the codes above).
void append_attribute_code(CodeForm form, unsigned char attribute, std::string& out);

// What the form writes where the file's last line ends, before its line end,
// so that the BBS's own text after the bulletin is not painted in its colours.
std::string_view file_end_code(CodeForm form);

// The warnings --check gives for the colour codes of an occasion line's text
// (its columns from 11 on), the line's bytes quoted as high_bytes says. The
// first "@X" that is no code, which the BBS shows as text, whatever the form:
std::optional<std::string> at_x_code_warning(std::string_view text, HighBytes high_bytes);
// and the first text that the form reads as a code of its own and has no way
// to write as text (a bar and two digits in pipe codes, an escape byte in
// ANSI); nothing in the other forms.
std::optional<std::string> unwritable_text_warning(CodeForm form, std::string_view text,
                                                   HighBytes high_bytes);
// and the first text that a package showing the form takes for a code of
// its own beyond the form's, naming the package: with at-x, IcyBoard's "@x"
// and lower-case digits; with ansi, ENiGMA's MCI codes ("%" and two capital
// letters); with pipe, WWIV's "|" and one digit, "|@", "|#", "|[" and "|{",
// and Mystic's display codes (a "|" and two characters).
std::optional<std::string> package_code_warning(CodeForm form, std::string_view text,
                                                HighBytes high_bytes);

// What a BBS that reads the form makes of a bulletin's bytes, fed block by
// block: text, and between it the codes. The codes each form reads, as its
// packages document them:
//   at-x    "@X" and two upper-case hexadecimal digits (background, foreground),
//           but @X00, which keeps the attribute in force aside and sets none,
//           and @XFF, which sets the one kept
//   ansi    SGR sequences ESC [ ... m: 0, 1 bold (bright foreground), 5 blink
//           (bright background), 22, 25, 30-37, 39, 40-47, 49; every other
//           sequence is read whole and shows nothing, whatever its length and
//           when the text ends first: ESC [ to its final byte (an SGR
//           longer than longest_escape_sequence too), ESC and any
//           intermediate bytes to a final byte, either to a line end or an
//           ESC before that; ESC ] P X ^ _ and their string to BEL or ESC \;
//           an ESC that begins none is text
//   pipe    |00-|15 foreground, |16-|23 background, |24-|31 bright background
//           (as WWIV reads them; the writer writes none of |24-|31)
//   ctrl-a  Ctrl-A and K R G Y B M C W (foreground, either case), H bright,
//           0-7 background, I blink, N normal, A a Ctrl-A byte (as text); any
//           other Ctrl-A code shows nothing
//   none    no codes
// Line ends are text. The pieces of a whole text are the same however it is
// cut, but that its text may come in more pieces.
class CodeReader {
 public:
  // Where the pieces go.
  class Sink {
   public:
    virtual ~Sink() = default;
    // Bytes shown as text, valid during the call.
    virtual void text(std::string_view bytes) = 0;
    // A code, with the attribute it sets (background in the high four bits,
    // foreground in the low four), or none for a code that sets none.
    virtual void code(std::optional<unsigned char> attribute) = 0;
  };

  // The longest code whose bytes are held for its meaning; an ANSI control
  // sequence longer is left out unread: no SGR the writers use comes near.
  static constexpr std::size_t longest_escape_sequence = 64;

  explicit CodeReader(CodeForm form) : form_(form) {}
  // Hands on the pieces of the block; the start of a code (at most
  // longest_escape_sequence bytes) at its end waits for the next block, and
  // a longer sequence that the form leaves out is dropped as it comes.
  void feed(std::string_view block, Sink& sink);
  // The end of the text: the start of a code that never came is text, but
  // for an ANSI sequence, which is left out (a code that sets nothing).
  void finish(Sink& sink);

 private:
  // Hands on the pieces of text up to the start of a code that it cuts off,
  // which at_end reads as text; returns the bytes read.
  std::size_t read(std::string_view text, bool at_end, Sink& sink);

  CodeForm form_;
  // In force, for the codes that change a part of it, and kept aside by @X00.
  unsigned char attribute_ = starting_attribute;
  unsigned char saved_ = starting_attribute;
  std::string held_;       // the start of a code at a block's end
  int open_sequence_ = 0;  // the form's state in a code being left out, or 0
};

// Turns the bulletin's lines, written with "@X" codes in CP437, into the
// chosen form and encoding.
class BulletinTranslator {
 public:
  explicit BulletinTranslator(BulletinForm form) : form_(form) {}

  // True for the "@X" bulletin in CP437: its lines go out as they are.
  bool unchanged() const { return form_ == BulletinForm{}; }

  // Appends the text of one line (no line end) in the form and encoding;
  // the lines are appended in the file's order, as @X00 keeps the attribute
  // in force aside for an @XFF of a later line: in the other forms @X00 is
  // written as nothing and @XFF as the code of the attribute kept.
  // Text that the form would read as a code of its own is written so that
  // the caller sees it as the occasion file holds it, where the form has a
  // way to say so (a Ctrl-A byte as Ctrl-A A).
  void append(std::string_view text, std::string& out);

  // The file's last line, with the file end code before its line end.
  void append_last_line(std::string_view text, std::string& out);

 private:
  void append_codes(std::string_view text, std::string& out);

  BulletinForm form_;
  unsigned char current_ = starting_attribute;  // the attribute the last code set
  unsigned char saved_ = starting_attribute;    // kept aside by @X00
};

}  // namespace anscbbs
