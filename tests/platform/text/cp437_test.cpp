/*
 * Checks the conversion between CP437 bytes and UTF-8 in both directions. A whole text goes to
 * UTF-8 through to_utf8, while cp437::from_utf8 takes the bytes of one character and gives its
 * byte or nothing. Samples come first, then the round trip of 80h-FFh, then the same range against
 * a fixed table, and then input that must be refused. The last test covers terminal_text, which
 * converts or not by the terminal's character set.
 */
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
  // Ends the test with one failure when the system has no conversions, before the single
  // characters are tried.
  ASSERT_TRUE(cp437::conversions_available());
  for (const Character& c : characters) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(to_utf8(std::string(1, static_cast<char>(c.cp437))), c.utf8);
    EXPECT_EQ(cp437::from_utf8(c.utf8), std::optional<unsigned char>(c.cp437));
  }
}

// Bytes below 80h, control bytes and DEL included, pass through unchanged, so escape sequences
// survive. The row with NUL needs the s suffix on both sides: a plain literal would end at the NUL
// and test only "a".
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
    // Both top bits set mark a lead byte; a continuation byte would give 80h here and ASCII 00h or
    // 40h.
    EXPECT_EQ(static_cast<unsigned char>(utf8[0]) & 0xC0, 0xC0);
    EXPECT_EQ(cp437::from_utf8(utf8),
              std::optional<unsigned char>(static_cast<unsigned char>(byte)));
  }
}

// The code points of CP437's bytes 80h-FFh, as IBM's code page 437 chart
// and the Unicode mapping of it give them: each system's converter must
// agree with it to the last byte.
constexpr char32_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h

};

// Encodes a code point by hand, so that the expected bytes do not come from the converters under
// test. U+00FC becomes C3 BC: FCh >> 6 is 3 and its low six bits are 3Ch. U+2500 takes three
// bytes, E2 94 80. There is no 4-byte form, so code points must stay below 10000h, as those of the
// table do.
std::string utf8_of(char32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

// The round trip alone would still pass if two bytes were swapped in both directions; comparing
// with the table catches that.
TEST(Cp437, TheUpperHalfIsTheCodePagesTableBothWays) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string utf8 = utf8_of(upper_half[byte - 0x80]);
    EXPECT_EQ(to_utf8(std::string(1, static_cast<char>(byte))), utf8);
    EXPECT_EQ(cp437::from_utf8(utf8),
              std::optional<unsigned char>(static_cast<unsigned char>(byte)));
  }
}

// Valid UTF-8 is refused too when it is not exactly one character of 80h-FFh, so a caller has to
// deal with ASCII itself. The overlong E0 83 A9 carries the bits of U+00E9 and must still not give
// 82h. Likewise U+03BC must not become E6h, which is U+00B5 in the table, nor U+2211 become E4h,
// which is U+03A3.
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
      {"a with macron, whose best fit would be a", "\xC4\x81"},
      {"a surrogate written as UTF-8", "\xED\xA0\x80"},
      {"Greek small mu, whose best fit would be the micro sign", "\xCE\xBC"},
      {"n-ary summation, whose best fit would be Greek capital sigma", "\xE2\x88\x91"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cp437::from_utf8(c.utf8), std::nullopt);
  }
}

// The text mixes an escape sequence and a line end with two high bytes: only 81h and C4h change
// for UTF-8.
TEST(TerminalText, ConvertsForAUtf8TerminalAndLeavesBytesOtherwise) {
  const std::string text = "\x1B[0;93;44mM\x81ller \xC4\r\n";
  EXPECT_EQ(terminal_text(text, CharacterSet::utf8), "\x1B[0;93;44mM\xC3\xBCller \xE2\x94\x80\r\n");
  EXPECT_EQ(terminal_text(text, CharacterSet::bytes), text);
}

}  // namespace
}  // namespace anscbbs
