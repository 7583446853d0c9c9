#include "platform/text/character_set.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

CharacterSet locale_character_set() {
  static const CharacterSet characters = is_console(standard_handle(StandardHandle::output))
                                             ? CharacterSet::utf8
                                             : CharacterSet::bytes;
  return characters;
}

}  // namespace anscbbs
