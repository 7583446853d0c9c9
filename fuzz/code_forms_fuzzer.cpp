// Arbitrary bytes as a bulletin's text: written in every form of colour
// codes (BulletinTranslator) and read back by that form's reader as --show
// renders it, they show what the "@X" text shows (@X00 and @XFF keeping an
// attribute aside and bringing it back; in pipe codes, backgrounds 8-F as
// their dark colours), whatever blocks the reader is fed in, but for the
// text --check warns of and a CR and an LF with only @X00 between them; in
// UTF-8 they come back as the same CP437 bytes.
//
// Input: a 1-byte head (the block size the readers are fed in, 1 + value),
// then the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/colour_codes.h"
#include "bulletin/code_forms.h"
#include "invariant.h"
#include "platform/text/cp437.h"
#include "platform/text/quoting.h"
#include "platform/text/utf8_reader.h"

namespace {

using namespace anscbbs;
using fuzzing::check;

std::string shown(CodeForm form, Colours colours, std::string_view text, std::size_t block) {
  ColourCodeRenderer renderer(colours, form);
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += block)
    renderer.feed(text.substr(at, block), out);
  renderer.finish(out);
  return out;
}

// What a terminal shows alike: the CRs before an LF written as the LF alone.
std::string line_ends_as_one(std::string text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      while (!out.empty() && out.back() == '\r') out.pop_back();
    }
    out += c;
  }
  return out;
}

// What a form's reader hands on, as the screen takes it: the text, and
// between it each run of codes that set an attribute as the attribute the
// run leaves in force, with the background's bright bit left out where the
// form writes none (the pipe form). A code that sets none shows nothing.
struct Pieces : CodeReader::Sink {
  explicit Pieces(bool dark) : dark(dark) {}
  void text(std::string_view bytes) override {
    if (bytes.empty()) return;
    read.append(bytes);
    in_code = false;
  }
  void code(std::optional<unsigned char> attribute) override {
    if (!attribute) return;  // shows nothing, but between a CR and an LF
    if (!in_code) {
      read += "\x1b{";
      codes.emplace_back();
      in_code = true;
    }
    codes.back() = dark ? *attribute & 0x7F : *attribute;
  }
  friend bool operator==(const Pieces& a, const Pieces& b) {
    return a.read == b.read && a.codes == b.codes;
  }
  bool dark;
  bool in_code = false;
  std::string read;        // the text, "\x1b{" for each run of codes
  std::vector<int> codes;  // what each run leaves in force
};

Pieces pieces(CodeForm form, bool dark, std::string_view text, std::size_t block) {
  Pieces read(dark);
  CodeReader reader(form);
  for (std::size_t at = 0; at < text.size(); at += block) reader.feed(text.substr(at, block), read);
  reader.finish(read);
  return read;
}

// @X00 is written as nothing in the other forms, so a CR and an LF with only
// @X00 between them come together as a line end there; no occasion line
// holds them (an LF ends the line).
bool saves_between_cr_and_lf(std::string_view text) {
  for (auto cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    std::size_t at = cr + 1;
    while (text.substr(at, 4) == "@X00") at += 4;
    if (at > cr + 1 && at < text.size() && text[at] == '\n') return true;
  }
  return false;
}

// Text that the form reads as a code and has no way to write otherwise:
// what --check warns of.
bool holds_unwritable(CodeForm form, std::string_view text) {
  return unwritable_text_warning(form, text, HighBytes::escaped).has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t block = 1 + data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string at_x_screen = shown(CodeForm::at_x, Colours::shown, text, text.size() + 1);
  check(shown(CodeForm::at_x, Colours::shown, text, block) == at_x_screen,
        "the reader shows the same however the text is cut");
  for (const CodeFormName& entry : code_form_names) {
    std::string written;
    BulletinTranslator({entry.form}).append(text, written);
    if (entry.form == CodeForm::none) {
      // A code between a CR and an LF is gone from plain text, and the two
      // come together as one line end: CR then LF on the screen all the same.
      check(line_ends_as_one(shown(CodeForm::none, Colours::shown, written, block)) ==
                line_ends_as_one(shown(CodeForm::at_x, Colours::left_out, text, block)),
            "plain text is the @X text without its codes");
    } else if (holds_unwritable(entry.form, text) || saves_between_cr_and_lf(text)) {
    } else if (entry.form == CodeForm::pipe) {
      // Backgrounds 8-F are written dark: the same pieces but for that bit.
      check(pieces(CodeForm::pipe, true, written, block) ==
                pieces(CodeForm::at_x, true, text, text.size() + 1),
            "pipe codes show what the @X text shows, backgrounds 8-F dark");
    } else {
      check(shown(entry.form, Colours::shown, written, block) == at_x_screen,
            "each form shows what the @X text shows");
    }
    if (cp437::conversions_available()) {
      std::string utf8;
      BulletinTranslator({entry.form, TextEncoding::utf8}).append(text, utf8);
      Utf8ToCp437 decoder;
      std::string back;
      for (std::size_t at = 0; at < utf8.size(); at += block) {
        decoder.feed(std::string_view(utf8).substr(at, block), back);
      }
      decoder.finish(back);
      check(back == written, "UTF-8 comes back as the CP437 bytes");
    }
  }
  return 0;
}
