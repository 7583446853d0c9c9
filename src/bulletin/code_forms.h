#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace anscbbs {

// The colour codes a bulletin is written in, for the BBS package that shows it.
enum class CodeForm {
  at_x,    // "@X" and two hexadecimal digits, background then foreground (PCBoard, IcyBoard)
  ansi,    // ECMA-48 SGR sequences, as every package shows an ANSI display file
  pipe,    // "|00"-"|31" (Mystic, WWIV, ENiGMA, Synchronet)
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

// Synchronet's Ctrl-A foreground letters, by PC colour 0-7.
inline constexpr std::string_view ctrl_a_letters = "KBGCRMYW";

// The attribute byte (background in the high four bits, foreground in the
// low four) of the "@X" code at the start of text: "@X" and two upper-case
// hexadecimal digits, as the BBS reads it; nothing when text starts otherwise.
std::optional<unsigned char> attribute_code_at(std::string_view text);

// Appends the code that sets the whole attribute in the form: nothing for
// none, the "@X" code itself for at-x.
void append_attribute_code(CodeForm form, unsigned char attribute, std::string& out);

// What the form writes where the file's last line ends, before its line end,
// so that the BBS's own text after the bulletin is not painted in its colours.
std::string_view file_end_code(CodeForm form);

// Turns the bulletin's lines, written with "@X" codes in CP437, into the
// chosen form and encoding.
class BulletinTranslator {
 public:
  explicit BulletinTranslator(BulletinForm form) : form_(form) {}

  // True for the "@X" bulletin in CP437: its lines go out as they are.
  bool unchanged() const { return form_ == BulletinForm{}; }

  // Appends the text of one line (no line end) in the form and encoding.
  // Text that the form would read as a code of its own is written so that
  // the caller sees it as the occasion file holds it, where the form has a
  // way to say so (a Ctrl-A byte as Ctrl-A A).
  void append(std::string_view text, std::string& out) const;

  // The file's last line, with the file end code before its line end.
  void append_last_line(std::string_view text, std::string& out) const;

 private:
  void append_codes(std::string_view text, std::string& out) const;

  BulletinForm form_;
};

}  // namespace anscbbs
