#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/terminal/key.h"
#include "platform/text/character_set.h"
#include "platform/text/utf8_character.h"

namespace anscbbs {

// Turns the bytes a terminal sends (xterm and its kin, VT220, rxvt, the Linux console) into keys.
// It is fed bytes and, separately, the time since the last one; it never reads a terminal itself.
// With CharacterSet::utf8 the bytes 80h-FFh are UTF-8: each character that CP437 has among its
// bytes 80h-FFh is a KeyKind::character of that byte, every other one (or a broken sequence) one
// KeyKind::other; a character whose bytes come in separate feeds is decoded whole.
class KeyDecoder {
 public:
  explicit KeyDecoder(CharacterSet characters = CharacterSet::bytes) : characters_(characters) {}

  // An Esc that no further byte follows within this time is a key of its own.
  static constexpr std::chrono::milliseconds lone_escape_timeout{75};
  // The most bytes of one sequence that are kept after the Esc; a longer CSI sequence is still
  // read up to its final byte, and reported as one KeyKind::other.
  static constexpr std::size_t max_sequence_length = 32;

  // The keys the byte completes are ready for take(); a lone Esc waits for
  // time_passed.
  void feed(unsigned char byte);

  // Tells how long it has been since the last byte was fed. From lone_escape_timeout on, an
  // unfinished sequence is ended as it stands: a bare Esc becomes KeyKind::escape.
  void time_passed(std::chrono::milliseconds since_last_byte);

  // The oldest key decoded and not yet taken, if any; keys come out in the order of their bytes.
  std::optional<Key> take();

  // True while the bytes fed end inside an unfinished escape sequence; the caller then waits at
  // most lone_escape_timeout for the next byte before it calls time_passed. The rest of an
  // unfinished UTF-8 character is waited for without a limit: no key starts that way.
  bool in_sequence() const { return state_ != State::ground; }

 private:
  enum class State {
    ground,      // between keys
    escape,      // after an Esc
    csi,         // after Esc [, up to the final byte
    final_byte,  // after Esc O or Esc [ [: exactly one byte more
  };

  void decode_single(unsigned char byte);
  void decode_character(unsigned char byte);
  void keep(unsigned char byte);
  void finish_sequence();
  void abandon_sequence(unsigned char byte);
  void emit(KeyKind kind, unsigned char byte = 0);

  CharacterSet characters_;
  State state_ = State::ground;
  Utf8Character character_;
  std::array<char, max_sequence_length> sequence_{};
  std::size_t sequence_length_ = 0;
  std::deque<Key> keys_;
};

}  // namespace anscbbs
