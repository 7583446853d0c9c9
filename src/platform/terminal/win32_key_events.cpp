#include "platform/terminal/win32_key_events.h"

#include <windows.h>

#include <string>

#include "platform/text/cp437.h"
#include "platform/win32_text.h"

namespace anscbbs {

namespace {

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The keys that type no character, by their virtual key; nothing for one
// that is not among them.
std::optional<std::optional<Key>> editing_key(unsigned short virtual_key, bool ctrl) {
  switch (virtual_key) {
    case VK_LEFT:
      return Key{ctrl ? KeyKind::ctrl_left : KeyKind::left};
    case VK_RIGHT:
      return Key{ctrl ? KeyKind::ctrl_right : KeyKind::right};
    case VK_HOME:
      return Key{KeyKind::home};
    case VK_END:
      return Key{ctrl ? KeyKind::ctrl_end : KeyKind::end};
    case VK_INSERT:
      return Key{KeyKind::insert};
    case VK_DELETE:
      return Key{KeyKind::del};
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      return Key{KeyKind::other};
    // Modifiers and locks alone are no key.
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return std::optional<Key>{};
    default:
      if (virtual_key >= VK_F1 && virtual_key <= VK_F24) return Key{KeyKind::other};
      return std::nullopt;
  }
}

// A typed UTF-16 unit as the decoder of a terminal's bytes takes the same
// character.
std::optional<Key> typed_key(wchar_t unit) {
  switch (unit) {
    case L'\r':
    case L'\n':
      return Key{KeyKind::enter};
    case 0x7F:
    case 0x08:
      return Key{KeyKind::backspace};
    case L'\t':
      return Key{KeyKind::tab};
    case 0x03:
      return Key{KeyKind::interrupt};
    case 0x1B:
      return Key{KeyKind::escape};
    default:
      break;
  }
  if (unit < 0x20) return Key{KeyKind::other};
  if (unit < 0x7F) return Key{KeyKind::character, static_cast<unsigned char>(unit)};
  if (is_high_surrogate(unit)) return Key{KeyKind::other};  // beyond CP437 whatever follows
  if (is_low_surrogate(unit)) return std::nullopt;
  const std::optional<unsigned char> byte =
      cp437::from_utf8(utf8_from_wide(std::wstring_view(&unit, 1)));
  if (!byte) return Key{KeyKind::other};
  return Key{KeyKind::character, *byte};
}

}  // namespace

std::optional<Key> key_of_console_event(const ConsoleKeyEvent& event) {
  if (!event.key_down) {
    // A character typed as Alt and its number on the keypad comes with Alt's release.
    if (event.virtual_key == VK_MENU && event.character != 0) return typed_key(event.character);
    return std::nullopt;
  }
  const bool ctrl = (event.control_keys & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  // The keypad's digits with Num Lock on type their character; off, they
  // are the editing keys, with no character.
  if (event.character == 0) {
    if (const auto key = editing_key(event.virtual_key, ctrl)) return *key;
    return std::nullopt;
  }
  return typed_key(event.character);
}

unsigned long raw_console_input_mode(unsigned long user_mode) {
  const unsigned long off = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                            ENABLE_VIRTUAL_TERMINAL_INPUT;
  return (user_mode & ~off) | ENABLE_WINDOW_INPUT;
}

}  // namespace anscbbs
