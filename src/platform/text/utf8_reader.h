#pragma once

#include <string>
#include <string_view>

#include "platform/text/utf8_character.h"

namespace anscbbs {

// UTF-8 text turned back into CP437 as it is fed, block by block: ASCII as
// it is, each character of CP437's own (80h-FFh) as its byte, and any other
// character, or bytes that are no UTF-8, as "?". A character cut by a
// block's end waits for the next block.
class Utf8ToCp437 {
 public:
  void feed(std::string_view block, std::string& out);
  // The end of the text: a character begun and never ended is one "?".
  void finish(std::string& out);

 private:
  Utf8Character character_;  // the character a block's end may cut
};

}  // namespace anscbbs
