#include "add/line_editor.h"

namespace anscbbs {

namespace {

constexpr char blank = ' ';

}  // namespace

LineEditor::Outcome LineEditor::apply(Key key) {
  switch (key.kind) {
    case KeyKind::character:
      return type(key.byte);
    case KeyKind::enter:
      return Outcome::finished;
    case KeyKind::interrupt:
      return Outcome::interrupted;
    case KeyKind::backspace:
      return backspace();
    case KeyKind::del:
      return delete_under_cursor();
    case KeyKind::left:
      return move_left();
    case KeyKind::right:
      return move_right();
    case KeyKind::ctrl_left:
      return word_left();
    case KeyKind::ctrl_right:
      return word_right();
    case KeyKind::home:
      cursor_ = 0;
      return Outcome::accepted;
    case KeyKind::end:
      cursor_ = text_.size();
      return Outcome::accepted;
    case KeyKind::ctrl_end:
      text_.erase(cursor_);
      return Outcome::accepted;
    case KeyKind::insert:
      inserting_ = !inserting_;
      return Outcome::accepted;
    case KeyKind::escape:
      text_.clear();
      cursor_ = 0;
      return Outcome::accepted;
    case KeyKind::tab:
      return tab();
    case KeyKind::other:
      return Outcome::bell;
    case KeyKind::resized:
      return Outcome::accepted;
  }
  return Outcome::bell;
}

LineEditor::Outcome LineEditor::type(unsigned char byte) {
  const char c = static_cast<char>(byte);
  if (!inserting_ && cursor_ < text_.size()) {
    // Overtyping an existing character leaves the length alone, so a full line still takes it.
    text_[cursor_++] = c;
    return Outcome::accepted;
  }
  if (text_.size() >= max_length) return Outcome::bell;
  text_.insert(cursor_++, 1, c);
  return Outcome::accepted;
}

LineEditor::Outcome LineEditor::backspace() {
  if (cursor_ == 0) return Outcome::bell;
  text_.erase(--cursor_, 1);
  return Outcome::accepted;
}

LineEditor::Outcome LineEditor::delete_under_cursor() {
  if (cursor_ == text_.size()) return Outcome::bell;
  text_.erase(cursor_, 1);
  return Outcome::accepted;
}

LineEditor::Outcome LineEditor::move_left() {
  if (cursor_ == 0) return Outcome::bell;
  --cursor_;
  return Outcome::accepted;
}

LineEditor::Outcome LineEditor::move_right() {
  if (cursor_ == text_.size()) {
    // The cursor may walk past the typed text; the line grows by the blanks it walks over.
    if (text_.size() >= max_length) return Outcome::bell;
    text_.push_back(blank);
  }
  ++cursor_;
  return Outcome::accepted;
}

LineEditor::Outcome LineEditor::word_left() {
  if (cursor_ == 0) return Outcome::bell;
  std::size_t at = cursor_;
  while (at > 0 && text_[at - 1] == blank) --at;
  while (at > 0 && text_[at - 1] != blank) --at;
  cursor_ = at;
  return Outcome::accepted;
}

LineEditor::Outcome LineEditor::word_right() {
  if (cursor_ == text_.size()) return Outcome::bell;
  // With no word after the cursor's, this ends at the end of the line, the nearest place to stop.
  std::size_t at = cursor_;
  while (at < text_.size() && text_[at] != blank) ++at;
  while (at < text_.size() && text_[at] == blank) ++at;
  cursor_ = at;
  return Outcome::accepted;
}

LineEditor::Outcome LineEditor::tab() {
  const std::size_t blanks = tab_width - cursor_ % tab_width;
  const std::size_t stop = cursor_ + blanks;
  if (inserting_) {
    if (text_.size() + blanks > max_length) return Outcome::bell;
    text_.insert(cursor_, blanks, blank);
  } else {
    // Overtyping, the blanks replace what is under them and lengthen the line only where they
    // run past its end; a tab stop that cannot be reached in full is not reached at all.
    if (stop > max_length) return Outcome::bell;
    if (stop > text_.size()) text_.resize(stop);
    text_.replace(cursor_, blanks, blanks, blank);
  }
  cursor_ = stop;
  return Outcome::accepted;
}

}  // namespace anscbbs
