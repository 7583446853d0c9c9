#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <string_view>

namespace anscbbs {

namespace {

constexpr unsigned char esc = 0x1B;

// The bytes after the Esc of every sequence that means an editing key. Terminals disagree on
// Home, End and the Ctrl-modified keys, so each key has all the spellings in use; whatever is not
// here (Up, Down, function keys, Shift or Alt combinations) is KeyKind::other.
struct Sequence {
  std::string_view bytes;
  KeyKind kind;
};

constexpr std::array sequences{
    // Cursor keys: ESC [ in normal cursor mode, ESC O in application mode.
    Sequence{"[D", KeyKind::left},
    Sequence{"OD", KeyKind::left},
    Sequence{"[C", KeyKind::right},
    Sequence{"OC", KeyKind::right},
    // xterm in both cursor modes; VT220 and the Linux console; rxvt.
    Sequence{"[H", KeyKind::home},
    Sequence{"OH", KeyKind::home},
    Sequence{"[1~", KeyKind::home},
    Sequence{"[7~", KeyKind::home},
    Sequence{"[F", KeyKind::end},
    Sequence{"OF", KeyKind::end},
    Sequence{"[4~", KeyKind::end},
    Sequence{"[8~", KeyKind::end},
    Sequence{"[2~", KeyKind::insert},
    Sequence{"[3~", KeyKind::del},
    // xterm's modifier parameter 5 is Ctrl; older xterms sent it without the leading 1; rxvt
    // turns the final letter into lower case (or ~ into ^) instead.
    Sequence{"[1;5D", KeyKind::ctrl_left},
    Sequence{"[5D", KeyKind::ctrl_left},
    Sequence{"Od", KeyKind::ctrl_left},
    Sequence{"[1;5C", KeyKind::ctrl_right},
    Sequence{"[5C", KeyKind::ctrl_right},
    Sequence{"Oc", KeyKind::ctrl_right},
    Sequence{"[1;5F", KeyKind::ctrl_end},
    Sequence{"[4;5~", KeyKind::ctrl_end},
    Sequence{"[8^", KeyKind::ctrl_end},
    // The keypad's Enter while the keypad is in application mode.
    Sequence{"OM", KeyKind::enter},
};

// A sequence that outgrows the buffer is kept only in part, without its final byte; that can
// equal no known key only while every one of them is shorter than the buffer.
static_assert(std::ranges::all_of(sequences, [](const Sequence& known) {
  return known.bytes.size() < KeyDecoder::max_sequence_length;
}));

constexpr bool is_parameter_or_intermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

constexpr bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void KeyDecoder::feed(unsigned char byte) {
  if (character_.unfinished()) {
    decode_character(byte);
    return;
  }
  switch (state_) {
    case State::ground:
      decode_single(byte);
      return;
    case State::escape:
      if (byte == '[' || byte == 'O') {
        sequence_length_ = 0;
        keep(byte);
        state_ = byte == '[' ? State::csi : State::final_byte;
        return;
      }
      // Alt+key arrives as Esc and the key; both are wanted.
      emit(KeyKind::escape);
      state_ = State::ground;
      decode_single(byte);
      return;
    case State::csi:
      if (byte == '[' && sequence_length_ == 1) {
        // The Linux console's F1-F5 are ESC [ [ A to ESC [ [ E, where the second [ would
        // otherwise end the sequence.
        keep(byte);
        state_ = State::final_byte;
      } else if (is_parameter_or_intermediate(byte)) {
        keep(byte);
      } else if (is_final(byte)) {
        keep(byte);
        finish_sequence();
      } else {
        abandon_sequence(byte);
      }
      return;
    case State::final_byte:
      if (byte >= 0x20 && byte <= 0x7E) {
        keep(byte);
        finish_sequence();
      } else {
        abandon_sequence(byte);
      }
      return;
  }
}

void KeyDecoder::time_passed(std::chrono::milliseconds since_last_byte) {
  if (state_ == State::ground || since_last_byte < lone_escape_timeout) return;
  if (state_ == State::escape) {
    emit(KeyKind::escape);
  } else if (sequence_length_ == 1) {
    // Only ESC [ or ESC O came: as likely Alt+[ or Esc typed before the letter as a sequence cut
    // short, and treating it like any other Esc and key keeps Alt+key consistent.
    emit(KeyKind::escape);
    decode_single(static_cast<unsigned char>(sequence_[0]));
  } else {
    emit(KeyKind::other);
  }
  state_ = State::ground;
}

std::optional<Key> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::decode_single(unsigned char byte) {
  if (byte == esc) {
    state_ = State::escape;
    return;
  }
  if (byte >= 0x80 && characters_ == CharacterSet::utf8) {
    decode_character(byte);
    return;
  }
  if ((byte >= 0x20 && byte <= 0x7E) || byte >= 0x80) {
    emit(KeyKind::character, byte);
    return;
  }
  switch (byte) {
    case '\r':
    case '\n':
      emit(KeyKind::enter);
      return;
    case 0x7F:
    case 0x08:
      emit(KeyKind::backspace);
      return;
    case '\t':
      emit(KeyKind::tab);
      return;
    case 0x03:
      emit(KeyKind::interrupt);
      return;
    default:
      emit(KeyKind::other);
      return;
  }
}

void KeyDecoder::decode_character(unsigned char byte) {
  switch (const Utf8Character::Result result = character_.feed(byte); result.outcome) {
    case Utf8Character::Outcome::unfinished:
      return;
    case Utf8Character::Outcome::cp437:
      emit(KeyKind::character, result.byte);
      return;
    case Utf8Character::Outcome::lacking:
    case Utf8Character::Outcome::broken:
      emit(KeyKind::other);
      return;
    case Utf8Character::Outcome::broken_off:
      // The byte starts a key of its own, as after a broken escape sequence.
      emit(KeyKind::other);
      decode_single(byte);
      return;
  }
}

void KeyDecoder::keep(unsigned char byte) {
  // Past the cap the bytes are dropped, so a flood of parameters costs no memory; what is kept
  // of such a sequence then matches no known key.
  if (sequence_length_ < sequence_.size()) sequence_[sequence_length_++] = static_cast<char>(byte);
}

void KeyDecoder::finish_sequence() {
  state_ = State::ground;
  const std::string_view bytes(sequence_.data(), sequence_length_);
  for (const Sequence& known : sequences) {
    if (known.bytes == bytes) {
      emit(known.kind);
      return;
    }
  }
  emit(KeyKind::other);
}

void KeyDecoder::abandon_sequence(unsigned char byte) {
  // A control byte, Del or a high byte cannot belong to a sequence: the sequence was broken off,
  // and the byte is most likely a key of its own (Enter, Ctrl-C, a fresh Esc), so it is decoded
  // rather than swallowed.
  state_ = State::ground;
  emit(KeyKind::other);
  decode_single(byte);
}

void KeyDecoder::emit(KeyKind kind, unsigned char byte) { keys_.push_back(Key{kind, byte}); }

}  // namespace anscbbs
