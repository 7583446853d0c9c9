#include "app/colour_codes.h"

#include "platform/pc_colours.h"
#include "platform/terminal/terminal_sequences.h"
#include "platform/text/terminal_text.h"

namespace anscbbs {

namespace {

// The control bytes the screen acts on; the text's others are shown as text.
bool is_shown_as_text(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x20 && byte != 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

std::string colour_change(unsigned char attribute) {
  return terminal_sequence::colours(ecma_colour(attribute >> 4), ecma_colour(attribute & 0x0F));
}

}  // namespace

void ColourCodeRenderer::feed(std::string_view block, std::string& out) {
  screen_.out = &out;
  reader_.feed(block, screen_);
  screen_.flush();
}

void ColourCodeRenderer::finish(std::string& out) {
  screen_.out = &out;
  reader_.finish(screen_);
  screen_.finish();
  screen_.flush();
}

void ColourCodeRenderer::Screen::flush() {
  append_terminal_text(text_, characters_, *out);
  text_.clear();
}

void ColourCodeRenderer::Screen::show_current() {
  if (!current_shown_ && !current_.empty()) {
    flush();
    *out += current_;
    coloured_ = current_shown_ = true;
  }
}

void ColourCodeRenderer::Screen::end_line() {
  if (coloured_) {
    flush();
    *out += terminal_sequence::reset_colours;
  }
  coloured_ = current_shown_ = false;
  text_ += '\n';
}

void ColourCodeRenderer::Screen::show_held_cr() {
  if (!held_cr_) return;
  held_cr_ = false;
  show_current();
  text_ += '\r';
}

void ColourCodeRenderer::Screen::code(std::optional<unsigned char> attribute) {
  // A code between a CR and an LF leaves them two bytes, not a line end.
  show_held_cr();
  if (attribute && colours_ == Colours::shown) {
    current_ = colour_change(*attribute);
    current_shown_ = false;
  }
}

void ColourCodeRenderer::Screen::text(std::string_view bytes) {
  if (bytes.empty()) return;
  std::size_t i = 0;
  if (held_cr_ && bytes.front() == '\n') {
    held_cr_ = false;
    end_line();
    i = 1;
  }
  show_held_cr();
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n') {
      end_line();
    } else if (c == '\r' && i + 1 == bytes.size()) {
      held_cr_ = true;  // its LF may come in the next piece
    } else if (c == '\r' && bytes[i + 1] == '\n') {
      end_line();
      ++i;
    } else if (is_shown_as_text(c)) {
      show_current();
      text_ += c;
    } else {
      show_current();
      flush();
      append_control_byte_as_text(static_cast<unsigned char>(c), characters_, *out);
    }
  }
}

void ColourCodeRenderer::Screen::finish() {
  show_held_cr();
  if (coloured_) {
    flush();
    *out += terminal_sequence::reset_colours;
  }
  coloured_ = false;
}

}  // namespace anscbbs
