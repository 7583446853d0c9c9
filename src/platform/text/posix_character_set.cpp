#include <langinfo.h>

#include <clocale>
#include <string_view>

#include "platform/text/character_set.h"

namespace anscbbs {

CharacterSet locale_character_set() {
  static const CharacterSet characters = [] {
    std::setlocale(LC_CTYPE, "");
    const std::string_view codeset = nl_langinfo(CODESET);
    // The converters are opened at their first use, not here: most runs
    // never show a byte of CP437's upper half.
    return codeset == "UTF-8" ? CharacterSet::utf8 : CharacterSet::bytes;
  }();
  return characters;
}

}  // namespace anscbbs
