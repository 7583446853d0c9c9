// Arbitrary bytes as a bulletin's text: written in every form of colour
// codes (BulletinTranslator) and read back by that form's reader as --show
// renders it, they show what the "@X" text shows, whatever blocks the reader
// is fed in, but for the text --check warns of; in UTF-8 they come back as
// the same CP437 bytes.
//
// Input: a 1-byte head (the block size the readers are fed in, 1 + value),
// then the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    } else if (!holds_unwritable(entry.form, text)) {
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
