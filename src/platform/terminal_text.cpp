#include "platform/terminal_text.h"

#include "platform/cp437.h"

namespace anscbbs {

std::string terminal_text(std::string_view text, CharacterSet characters) {
  switch (characters) {
    case CharacterSet::utf8:
      return cp437::to_utf8(text);
    case CharacterSet::bytes:
      break;
  }
  return std::string(text);
}

}  // namespace anscbbs
