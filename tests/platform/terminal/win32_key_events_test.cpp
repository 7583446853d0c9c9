/*
 * Feeds hand-made console key events through key_of_console_event and compares the key that comes
 * back, then checks the input mode raw_console_input_mode derives from the user's. An event gives
 * a key with a kind of its own, a character with its CP437 byte, KeyKind::other for a key that is
 * neither, or nothing when it counts as no key. The two functions depend on each other: Ctrl-C
 * arrives as a key event only while processed input is off.
 */
#include "platform/terminal/win32_key_events.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string_view>

namespace anscbbs {
namespace {

struct Case {
  std::string_view label;
  ConsoleKeyEvent event;
  std::optional<Key> key;
};

constexpr unsigned long ctrl = LEFT_CTRL_PRESSED;

// Builds a key-down event; the rows about releases spell out theirs with false instead.
ConsoleKeyEvent pressed(unsigned short virtual_key, wchar_t character = 0,
                        unsigned long control_keys = 0) {
  return {true, virtual_key, character, control_keys};
}

// The virtual key alone is not enough: Ctrl on either side turns Left, Right and End into kinds of
// their own. Backspace must be the same key whether its character is 08h or, with Ctrl, 7Fh. Among
// control characters 03h becomes the interrupt, while 01h is other and not a typed character.
TEST(ConsoleKeyEvents, TheEditingKeysAreTheLineEditorsKeys) {
  const Case cases[] = {
      {"Left", pressed(VK_LEFT), Key{KeyKind::left}},
      {"Right", pressed(VK_RIGHT), Key{KeyKind::right}},
      {"Ctrl-Left", pressed(VK_LEFT, 0, ctrl), Key{KeyKind::ctrl_left}},
      {"Ctrl-Right with the right Ctrl", pressed(VK_RIGHT, 0, RIGHT_CTRL_PRESSED),
       Key{KeyKind::ctrl_right}},
      {"Home", pressed(VK_HOME), Key{KeyKind::home}},
      {"End", pressed(VK_END), Key{KeyKind::end}},
      {"Ctrl-End", pressed(VK_END, 0, ctrl), Key{KeyKind::ctrl_end}},
      {"Ins", pressed(VK_INSERT), Key{KeyKind::insert}},
      {"Del", pressed(VK_DELETE), Key{KeyKind::del}},
      {"Up", pressed(VK_UP), Key{KeyKind::other}},
      {"Down", pressed(VK_DOWN), Key{KeyKind::other}},
      {"Page Up", pressed(VK_PRIOR), Key{KeyKind::other}},
      {"F1", pressed(VK_F1), Key{KeyKind::other}},
      {"F5", pressed(VK_F5), Key{KeyKind::other}},
      {"F12", pressed(VK_F12), Key{KeyKind::other}},
      {"Backspace", pressed(VK_BACK, L'\b'), Key{KeyKind::backspace}},
      {"Ctrl-Backspace", pressed(VK_BACK, 0x7F, ctrl), Key{KeyKind::backspace}},
      {"Tab", pressed(VK_TAB, L'\t'), Key{KeyKind::tab}},
      {"Enter", pressed(VK_RETURN, L'\r'), Key{KeyKind::enter}},
      {"Esc", pressed(VK_ESCAPE, 0x1B), Key{KeyKind::escape}},
      {"Ctrl-C in raw input", pressed('C', 0x03, ctrl), Key{KeyKind::interrupt}},
      {"Ctrl-A, another control key", pressed('A', 0x01, ctrl), Key{KeyKind::other}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(key_of_console_event(c.event), c.key);
  }
}

// Rows with virtual key 0 show that the character is enough to identify a typed key. The last row
// is a release that still counts: Windows delivers a character composed with Alt and the keypad on
// Alt's key-up event, so dropping all releases would lose it. There U+00FC gives 81h.
TEST(ConsoleKeyEvents, TypedCharactersAreTheirCp437Bytes) {
  const Case cases[] = {
      {"a letter", pressed('A', L'A'), Key{KeyKind::character, 'A'}},
      {"a space", pressed(VK_SPACE, L' '), Key{KeyKind::character, ' '}},
      {"a digit on the keypad with Num Lock", pressed(VK_NUMPAD7, L'7'),
       Key{KeyKind::character, '7'}},
      {"e acute", pressed(0, L'\u00E9'), Key{KeyKind::character, 0x82}},
      {"sharp s", pressed(0, L'\u00DF'), Key{KeyKind::character, 0xE1}},
      {"a box-drawing line", pressed(0, L'\u2500'), Key{KeyKind::character, 0xC4}},
      {"no-break space", pressed(0, L'\u00A0'), Key{KeyKind::character, 0xFF}},
      {"typed as Alt and its number, on Alt's release",
       {false, VK_MENU, L'\u00FC', 0},
       Key{KeyKind::character, 0x81}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(key_of_console_event(c.event), c.key);
  }
}

// A character outside CP437 still counts as one key press, hence other and not nothing. An emoji
// comes as two UTF-16 halves in two events; the first gives other and the second nothing, so that
// one character is not counted as two keys.
TEST(ConsoleKeyEvents, ACharacterCp437LacksIsRefusedWithoutABestFit) {
  const Case cases[] = {
      {"a with macron, not a", pressed(0, L'\u0101'), Key{KeyKind::other}},
      {"the euro sign", pressed(0, L'\u20AC'), Key{KeyKind::other}},
      {"Greek small mu, not the micro sign", pressed(0, L'\u03BC'), Key{KeyKind::other}},
      {"an emoji's first surrogate", pressed(0, static_cast<wchar_t>(0xD83D)), Key{KeyKind::other}},
      {"an emoji's second surrogate: the same character", pressed(0, static_cast<wchar_t>(0xDE00)),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(key_of_console_event(c.event), c.key);
  }
}

// Alt's release is told apart by its character: 0 here gives nothing, while the same event with
// U+00FC is a typed character.
TEST(ConsoleKeyEvents, ReleasesAndModifiersAloneAreNoKey) {
  const Case cases[] = {
      {"a letter's release", {false, 'A', L'A', 0}, std::nullopt},
      {"Shift", pressed(VK_SHIFT), std::nullopt},
      {"Ctrl", pressed(VK_CONTROL, 0, ctrl), std::nullopt},
      {"Alt", pressed(VK_MENU), std::nullopt},
      {"Caps Lock", pressed(VK_CAPITAL), std::nullopt},
      {"Alt's release after no number", {false, VK_MENU, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(key_of_console_event(c.event), c.key);
  }
}

TEST(ConsoleKeyEvents, RawInputTurnsOffLinesEchoAndCtrlCAndTurnsOnWindowEvents) {
  const struct {
    std::string_view label;
    unsigned long user_mode;
  } cases[] = {
      {"the console's usual mode", ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                                       ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE |
                                       ENABLE_EXTENDED_FLAGS},
      {"keys as sequences", ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT},
      {"nothing", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const unsigned long raw = raw_console_input_mode(c.user_mode);
    // Processed input must be off or the console handles Ctrl-C itself instead of passing on 03h.
    // With virtual terminal input on, the arrow keys would come as escape sequences and not as the
    // virtual keys tested above.
    EXPECT_EQ(raw & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                     ENABLE_VIRTUAL_TERMINAL_INPUT),
              0u);
    EXPECT_NE(raw & ENABLE_WINDOW_INPUT, 0u);
    // The rest of the user's choices stay as they were.
    const unsigned long kept = ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
    // Compared with the user's own bits, so a flag that was off must stay off too: a mode of 0
    // gains none of these three.
    EXPECT_EQ(raw & kept, c.user_mode & kept);
  }
}

}  // namespace
}  // namespace anscbbs
