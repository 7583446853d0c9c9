#include "platform/text/utf8_reader.h"

namespace anscbbs {

namespace {

constexpr char unknown = '?';

}  // namespace

void Utf8ToCp437::feed(std::string_view block, std::string& out) {
  for (const char byte : block) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80 && !character_.unfinished()) {
      out += byte;
      continue;
    }
    Utf8Character::Result result = character_.feed(value);
    if (result.outcome == Utf8Character::Outcome::broken_off) {
      out += unknown;  // a character cut short: its bytes so far are one "?"
      if (value < 0x80) {
        out += byte;
        continue;
      }
      result = character_.feed(value);
    }
    switch (result.outcome) {
      case Utf8Character::Outcome::unfinished:
        break;
      case Utf8Character::Outcome::cp437:
        out += static_cast<char>(result.byte);
        break;
      case Utf8Character::Outcome::lacking:
      case Utf8Character::Outcome::broken:
      case Utf8Character::Outcome::broken_off:
        out += unknown;
        break;
    }
  }
}

void Utf8ToCp437::finish(std::string& out) {
  if (!character_.unfinished()) return;
  out += unknown;
  character_ = Utf8Character();
}

}  // namespace anscbbs
