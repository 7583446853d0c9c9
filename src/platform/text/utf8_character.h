#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace anscbbs {

// Puts together the UTF-8 characters of text that arrives byte by byte (in
// separate reads, or key by key) and gives each one as its CP437 byte
// 80h-FFh. It is fed only bytes 80h-FFh, and any byte while a character is
// unfinished.
class Utf8Character {
 public:
  enum class Outcome {
    unfinished,  // the byte is taken; more of the character is to come
    cp437,       // the character is whole and CP437 has it: Result::byte
    lacking,     // the character is whole, but CP437 lacks it
    broken,      // the bytes are no character: the byte begins none (a stray continuation
                 // byte, C0h, C1h, F5h-FFh), or it ends an overlong form or a surrogate
    broken_off,  // the byte ends the unfinished character before its time and is not taken
  };
  struct Result {
    Outcome outcome;
    unsigned char byte = 0;  // for Outcome::cp437
  };

  Result feed(unsigned char byte);

  bool unfinished() const { return length_ > 0; }
  // The bytes of the unfinished character so far.
  std::string_view so_far() const { return {bytes_.data(), length_}; }

  // The bytes of the character (or the broken bytes) the last Result other
  // than cp437 was about.
  std::string_view refused() const { return {bytes_.data(), refused_length_}; }

 private:
  Result refuse(Outcome outcome, std::size_t length);

  std::array<char, 4> bytes_{};
  std::size_t length_ = 0;
  std::size_t size_ = 0;
  std::size_t refused_length_ = 0;
};

// A character refused by Utf8Character as a message names it: "U+20AC" for
// one that is well formed, its bytes as \xNN for one that is not.
std::string refused_character_name(std::string_view bytes);

}  // namespace anscbbs
