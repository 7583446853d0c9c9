#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/terminal_text.h"
#include "support/platform_helpers.h"

namespace anscbbs {
namespace {

using testing::to_utf8;

using namespace std::string_literals;

struct Character {
  std::string_view label;
  unsigned char cp437;
  std::string_view utf8;
};

// Characters of the table as a sysop types and reads them.
const std::vector<Character> characters = {
    {"c cedilla, the first byte of the upper half", 0x80, "\xC3\x87"},
    {"u umlaut", 0x81, "\xC3\xBC"},
    {"e acute", 0x82, "\xC3\xA9"},
    {"sharp s", 0xE1, "\xC3\x9F"},
    {"box drawing, light horizontal", 0xC4, "\xE2\x94\x80"},
    {"box drawing, double down and right", 0xC9, "\xE2\x95\x94"},
    {"full block", 0xDB, "\xE2\x96\x88"},
    {"no-break space, the last byte", 0xFF, "\xC2\xA0"},
};

TEST(Cp437, ConvertsCharactersBothWays) {
  ASSERT_TRUE(cp437::conversions_available());
  for (const Character& c : characters) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(to_utf8(std::string(1, static_cast<char>(c.cp437))), c.utf8);
    EXPECT_EQ(cp437::from_utf8(c.utf8), std::optional<unsigned char>(c.cp437));
  }
}

TEST(Cp437, ConvertsOnlyTheUpperHalfOfAText) {
  const struct {
    std::string_view label;
    std::string text;
    std::string utf8;
  } cases[] = {
      {"a name with an umlaut", "M\x81ller", "M\xC3\xBCller"},
      {"a frame around a word", "\xC9\xCD ok \xCD\xBB",
       "\xE2\x95\x94\xE2\x95\x90 ok \xE2\x95\x90\xE2\x95\x97"},
      {"control bytes and DEL stay as they are", "\x01\x1B[J\r\n\x7F\x82",
       "\x01\x1B[J\r\n\x7F\xC3\xA9"},
      {"NUL among them", "a\0\x82"s, "a\0\xC3\xA9"s},
      {"ASCII alone", "B0305     Ann", "B0305     Ann"},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(to_utf8(c.text), c.utf8);
  }
}

TEST(Cp437, EveryByteOfTheUpperHalfIsOneCharacterThatComesBack) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string utf8 = to_utf8(std::string(1, static_cast<char>(byte)));
    // A lead byte of 2 or 3 bytes, then continuation bytes.
    ASSERT_GE(utf8.size(), 2u);
    ASSERT_LE(utf8.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(utf8[0]) & 0xC0, 0xC0);
    EXPECT_EQ(cp437::from_utf8(utf8),
              std::optional<unsigned char>(static_cast<unsigned char>(byte)));
  }
}

TEST(Cp437, RefusesWhatIsNotOneCharacterOfTheUpperHalf) {
  const struct {
    std::string_view label;
    std::string_view utf8;
  } cases[] = {
      {"an emoji, 4 bytes", "\xF0\x9F\x98\x80"},
      {"the euro sign, which CP437 lacks", "\xE2\x82\xAC"},
      {"a letter of ASCII", "A"},
      {"two characters", "\xC3\xA9\xC3\xA9"},
      {"half a character", "\xC3"},
      {"a stray continuation byte", "\xA9"},
      {"an overlong form of e acute", "\xE0\x83\xA9"},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cp437::from_utf8(c.utf8), std::nullopt);
  }
}

TEST(TerminalText, ConvertsForAUtf8TerminalAndLeavesBytesOtherwise) {
  const std::string text = "\x1B[0;93;44mM\x81ller \xC4\r\n";
  EXPECT_EQ(terminal_text(text, CharacterSet::utf8), "\x1B[0;93;44mM\xC3\xBCller \xE2\x94\x80\r\n");
  EXPECT_EQ(terminal_text(text, CharacterSet::bytes), text);
}

}  // namespace
}  // namespace anscbbs
