#include "add/piped_entry.h"

namespace anscbbs {

bool PipedEntry::feed(std::string_view block) {
  for (const char c : block) {
    if (ended_) break;
    if (++scanned_ > max_scanned) {
      throw Refusal("the entry has no line end in its first 1 MiB; nothing was added");
    }
    take(static_cast<unsigned char>(c));
  }
  return ended_;
}

std::vector<std::string> PipedEntry::left_out() const {
  std::vector<std::string> lines = told_;
  std::size_t count = left_out_;
  // A character cut off by the input's end is left out as well.
  if (character_.unfinished() && editor_.text().size() < LineEditor::max_length) {
    if (++count <= max_told) lines.push_back(left_out_line(character_.so_far(), false));
  }
  if (count > lines.size()) {
    const std::size_t more = count - lines.size();
    lines.push_back("the entry: " + std::to_string(more) + " more character" +
                    (more == 1 ? " was" : "s were") + " left out");
  }
  return lines;
}

void PipedEntry::take(unsigned char byte) {
  if (character_.unfinished() || (byte >= 0x80 && characters_ == CharacterSet::utf8)) {
    take_character(byte);
  } else if (byte == '\n') {
    ended_ = true;
  } else if (byte == '\t') {
    editor_.apply(Key{KeyKind::tab});
  } else if (byte >= 0x20 && byte != 0x7F) {
    // A full line refuses the byte with the bell, as it does a typed one.
    editor_.apply(Key{KeyKind::character, byte});
  }
}

void PipedEntry::take_character(unsigned char byte) {
  switch (const Utf8Character::Result result = character_.feed(byte); result.outcome) {
    case Utf8Character::Outcome::unfinished:
      return;
    case Utf8Character::Outcome::cp437:
      editor_.apply(Key{KeyKind::character, result.byte});
      return;
    case Utf8Character::Outcome::lacking:
      leave_out(character_.refused(), true);
      return;
    case Utf8Character::Outcome::broken:
      leave_out(character_.refused(), false);
      return;
    case Utf8Character::Outcome::broken_off:
      leave_out(character_.refused(), false);
      take(byte);
      return;
  }
}

void PipedEntry::leave_out(std::string_view bytes, bool character) {
  // Past the line's limit nothing more would be kept anyway.
  if (editor_.text().size() >= LineEditor::max_length) return;
  ++left_out_;
  if (told_.size() < max_told) told_.push_back(left_out_line(bytes, character));
}

std::string PipedEntry::left_out_line(std::string_view bytes, bool character) const {
  const std::string column = std::to_string(editor_.text().size() + 1);
  const std::string name = refused_character_name(bytes);
  return character ? "the entry's character " + name + " at column " + column +
                         " is not in CP437 and was left out"
                   : "the entry's bytes " + name + " at column " + column +
                         " are no UTF-8 character and were left out";
}

}  // namespace anscbbs
