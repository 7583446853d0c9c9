/*
 * Feeds bytes and stretches of silence to the key decoder and compares the keys that come out with
 * the expected ones. The two tables of cases go through one helper, which hands over a byte or a
 * pause at a time and takes the finished keys after each. The other tests drive a decoder
 * directly, to look at its state between bytes, at keys left waiting in it, and at how it recovers
 * from random input. Both ways of reading high bytes are covered: as characters as they stand, and
 * as UTF-8 to be turned into CP437.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/text/cp437.h"
#include "support/platform_helpers.h"

namespace anscbbs {

// Lets failures name the keys instead of dumping their bytes.
static void PrintTo(const Key& key, std::ostream* out) {
  // GoogleTest finds this function through the namespace of its argument, so it must stay beside
  // Key and not move into the unnamed namespace below. Each listed kind returns from its own case;
  // a value outside the list reaches the last line and is shown as a number.
  switch (key.kind) {
    // The byte is printed as a number, since a stream would write an unsigned char as a raw
    // character: 0x82 shows as 130.
    case KeyKind::character:
      *out << "character " << static_cast<unsigned>(key.byte);
      return;
    case KeyKind::enter:
      *out << "enter";
      return;
    case KeyKind::backspace:
      *out << "backspace";
      return;
    case KeyKind::del:
      *out << "del";
      return;
    case KeyKind::left:
      *out << "left";
      return;
    case KeyKind::right:
      *out << "right";
      return;
    case KeyKind::ctrl_left:
      *out << "ctrl_left";
      return;
    case KeyKind::ctrl_right:
      *out << "ctrl_right";
      return;
    case KeyKind::home:
      *out << "home";
      return;
    case KeyKind::end:
      *out << "end";
      return;
    case KeyKind::ctrl_end:
      *out << "ctrl_end";
      return;
    case KeyKind::insert:
      *out << "insert";
      return;
    case KeyKind::escape:
      *out << "escape";
      return;
    case KeyKind::tab:
      *out << "tab";
      return;
    case KeyKind::interrupt:
      *out << "interrupt";
      return;
    case KeyKind::other:
      *out << "other";
      return;
    case KeyKind::resized:
      *out << "resized";
      return;
  }
  *out << "kind " << static_cast<int>(key.kind);
}

namespace {

using testing::to_utf8;

using std::chrono::milliseconds;
using namespace std::string_literals;

// What the terminal does next: send some bytes, or stay silent for a while.
using Input = std::variant<std::string, milliseconds>;

// One row of a table: the inputs are played in order into one decoder, and keys is the whole
// result after the last of them. An empty keys means that nothing may come out, as when an Esc is
// still waiting for its timeout.
struct Case {
  std::string_view label;
  std::vector<Input> inputs;
  std::vector<Key> keys;
};

Key ch(unsigned char byte) { return Key{KeyKind::character, byte}; }
Key key(KeyKind kind) { return Key{kind}; }

// Takes keys until the decoder has none ready. An empty result does not mean that the decoder is
// idle: it may hold the start of a sequence.
std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (std::optional<Key> k = decoder.take()) keys.push_back(*k);
  return keys;
}

// Feeds the inputs, taking keys as they come, as the keyboard reader will.
std::vector<Key> decode(const std::vector<Input>& inputs,
                        CharacterSet characters = CharacterSet::bytes) {
  // A new decoder for each call keeps a sequence left open by one row from running into the next.
  KeyDecoder decoder(characters);
  std::vector<Key> keys;
  for (const Input& input : inputs) {
    if (const auto* bytes = std::get_if<std::string>(&input)) {
      for (char byte : *bytes) {
        decoder.feed(static_cast<unsigned char>(byte));
        for (Key k : drain(decoder)) keys.push_back(k);
      }
    } else {
      // The pause is only told to the decoder, not waited for, so a row with 5000 ms costs no
      // time.
      decoder.time_passed(std::get<milliseconds>(input));
      for (Key k : drain(decoder)) keys.push_back(k);
    }
  }
  return keys;
}

// Taken from the decoder, so that the rows with this silence and with 1 ms less test the exact
// edge. The rows with fixed pauses also need it to be longer than 30 ms and no longer than 5000
// ms.
const milliseconds timeout = KeyDecoder::lone_escape_timeout;

// Esc [ and Esc O open a sequence and a final byte closes it. In Esc [1;5D the 5 stands for Ctrl
// and the D for Left, which gives ctrl_left; with 2, for Shift, the key is other. An unknown or
// overlong sequence is still one key, and a byte that cannot belong to it is kept and read afresh.
// On a timeout, a bare Esc [ turns back into Esc and a character, but once a parameter has come
// the sequence becomes one other.
TEST(KeyDecoderTest, DecodesByteSequencesToKeys) {
  // The s suffix on the NUL row keeps the string's full length of three; a plain literal would end
  // at its first byte and feed nothing.
  const std::vector<Case> cases = {
      {"printable letter", {"a"}, {ch('a')}},
      {"blank and tilde, the ends of the printable range", {" ~"}, {ch(' '), ch('~')}},
      {"high bytes are characters", {"\x80\xE9\xFF"}, {ch(0x80), ch(0xE9), ch(0xFF)}},
      {"carriage return", {"\r"}, {key(KeyKind::enter)}},
      {"line feed", {"\n"}, {key(KeyKind::enter)}},
      {"DEL byte", {"\x7F"}, {key(KeyKind::backspace)}},
      {"Ctrl-H", {"\x08"}, {key(KeyKind::backspace)}},
      {"tab", {"\t"}, {key(KeyKind::tab)}},
      {"Ctrl-C", {"\x03"}, {key(KeyKind::interrupt)}},
      {"NUL, Ctrl-A and Ctrl-_",
       {"\0\x01\x1F"s},
       {key(KeyKind::other), key(KeyKind::other), key(KeyKind::other)}},

      {"Up", {"\x1B[A"}, {key(KeyKind::other)}},
      {"Down", {"\x1B[B"}, {key(KeyKind::other)}},
      {"Right", {"\x1B[C"}, {key(KeyKind::right)}},
      {"Left", {"\x1B[D"}, {key(KeyKind::left)}},
      {"Up, application mode", {"\x1BOA"}, {key(KeyKind::other)}},
      {"Down, application mode", {"\x1BOB"}, {key(KeyKind::other)}},
      {"Right, application mode", {"\x1BOC"}, {key(KeyKind::right)}},
      {"Left, application mode", {"\x1BOD"}, {key(KeyKind::left)}},

      {"Home, xterm", {"\x1B[H"}, {key(KeyKind::home)}},
      {"Home, xterm application mode", {"\x1BOH"}, {key(KeyKind::home)}},
      {"Home, VT220 and Linux console", {"\x1B[1~"}, {key(KeyKind::home)}},
      {"Home, rxvt", {"\x1B[7~"}, {key(KeyKind::home)}},
      {"End, xterm", {"\x1B[F"}, {key(KeyKind::end)}},
      {"End, xterm application mode", {"\x1BOF"}, {key(KeyKind::end)}},
      {"End, VT220 and Linux console", {"\x1B[4~"}, {key(KeyKind::end)}},
      {"End, rxvt", {"\x1B[8~"}, {key(KeyKind::end)}},
      {"Insert", {"\x1B[2~"}, {key(KeyKind::insert)}},
      {"Delete", {"\x1B[3~"}, {key(KeyKind::del)}},

      {"Ctrl-Left, xterm", {"\x1B[1;5D"}, {key(KeyKind::ctrl_left)}},
      {"Ctrl-Left, old xterm", {"\x1B[5D"}, {key(KeyKind::ctrl_left)}},
      {"Ctrl-Left, rxvt", {"\x1BOd"}, {key(KeyKind::ctrl_left)}},
      {"Ctrl-Right, xterm", {"\x1B[1;5C"}, {key(KeyKind::ctrl_right)}},
      {"Ctrl-Right, old xterm", {"\x1B[5C"}, {key(KeyKind::ctrl_right)}},
      {"Ctrl-Right, rxvt", {"\x1BOc"}, {key(KeyKind::ctrl_right)}},
      {"Ctrl-End, xterm", {"\x1B[1;5F"}, {key(KeyKind::ctrl_end)}},
      {"Ctrl-End, VT220 style", {"\x1B[4;5~"}, {key(KeyKind::ctrl_end)}},
      {"Ctrl-End, rxvt", {"\x1B[8^"}, {key(KeyKind::ctrl_end)}},
      {"Shift-Left is not Ctrl-Left", {"\x1B[1;2D"}, {key(KeyKind::other)}},
      {"Ctrl-Home is not Home", {"\x1B[1;5H"}, {key(KeyKind::other)}},

      {"F1, SS3", {"\x1BOP"}, {key(KeyKind::other)}},
      {"F4, SS3", {"\x1BOS"}, {key(KeyKind::other)}},
      {"F1, VT220", {"\x1B[11~"}, {key(KeyKind::other)}},
      {"F12, VT220", {"\x1B[24~"}, {key(KeyKind::other)}},
      {"F1, Linux console", {"\x1B[[A"}, {key(KeyKind::other)}},
      {"F5, Linux console, then a letter", {"\x1B[[Ex"}, {key(KeyKind::other), ch('x')}},

      {"keys back to back",
       {"\x1B[D\x1B[1;5Cq\x1B[3~"},
       {key(KeyKind::left), key(KeyKind::ctrl_right), ch('q'), key(KeyKind::del)}},
      {"unknown CSI consumed whole, then a key", {"\x1B[?25hx"}, {key(KeyKind::other), ch('x')}},
      {"unknown CSI with many parameters", {"\x1B[1;2;3;4 zy"}, {key(KeyKind::other), ch('y')}},
      {"overlong CSI is still one key",
       {"\x1B[" + std::string(100, '1') + "~x"},
       {key(KeyKind::other), ch('x')}},
      {"overlong CSI ending like a known key",
       {"\x1B[" + std::string(40, ';') + "1;5D"},
       {key(KeyKind::other)}},
      {"CSI broken off by Enter keeps the Enter",
       {"\x1B[1\r"},
       {key(KeyKind::other), key(KeyKind::enter)}},
      {"SS3 broken off by a fresh sequence",
       {"\x1BO\x1B[C"},
       {key(KeyKind::other), key(KeyKind::right)}},

      {"Esc and a letter, as Alt sends it", {"\x1Bx"}, {key(KeyKind::escape), ch('x')}},
      {"Esc and Enter", {"\x1B\r"}, {key(KeyKind::escape), key(KeyKind::enter)}},
      {"Esc and Ctrl-C", {"\x1B\x03"}, {key(KeyKind::escape), key(KeyKind::interrupt)}},
      {"Esc before a sequence", {"\x1B\x1B[D"}, {key(KeyKind::escape), key(KeyKind::left)}},

      {"lone Esc after the timeout", {"\x1B", timeout}, {key(KeyKind::escape)}},
      {"Esc pending just short of the timeout", {"\x1B", timeout - milliseconds(1)}, {}},
      {"lone Esc long after", {"\x1B", milliseconds(5000)}, {key(KeyKind::escape)}},
      {"lone Esc, then a letter", {"\x1B", timeout, "["}, {key(KeyKind::escape), ch('[')}},
      {"sequence split by a short pause",
       {"\x1B", milliseconds(10), "[1;", milliseconds(30), "5D"},
       {key(KeyKind::ctrl_left)}},
      {"Esc [ alone until the timeout", {"\x1B[", timeout}, {key(KeyKind::escape), ch('[')}},
      {"Esc O alone until the timeout", {"\x1BO", timeout}, {key(KeyKind::escape), ch('O')}},
      {"CSI cut short by the timeout",
       {"\x1B[1;", timeout, "5D"},
       {key(KeyKind::other), ch('5'), ch('D')}},
      {"silence between keys yields nothing", {"a", milliseconds(1000), "b"}, {ch('a'), ch('b')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decode(c.inputs), c.keys);
  }
}

// The bytes C3 A9 make U+00E9, which is 0x82 in CP437. A well-formed character that CP437 lacks is
// one other, however many bytes it took. C0 can begin no character, so it is refused at once and
// the 80 after it is refused on its own, giving two keys. Unlike an escape sequence, half a
// character outlasts any silence in these rows.
TEST(KeyDecoderTest, DecodesTypedUtf8IntoCp437) {
  // The stray continuation row splits its literal because a hex escape takes every hex digit that
  // follows: written together, the a would become part of the number.
  const std::vector<Case> cases = {
      {"e acute", {"\xC3\xA9"}, {ch(0x82)}},
      {"u umlaut in a name",
       {"M\xC3\xBCller"},
       {ch('M'), ch(0x81), ch('l'), ch('l'), ch('e'), ch('r')}},
      {"sharp s", {"\xC3\x9F"}, {ch(0xE1)}},
      {"box drawing, light horizontal", {"\xE2\x94\x80"}, {ch(0xC4)}},
      {"box drawing, double down and right", {"\xE2\x95\x94"}, {ch(0xC9)}},
      {"no-break space, CP437's last byte", {"\xC2\xA0"}, {ch(0xFF)}},
      {"a 4-byte character is one refused key",
       {"\xF0\x9F\x98\x80x"},
       {key(KeyKind::other), ch('x')}},
      {"a character CP437 lacks", {"\xE2\x82\xAC"}, {key(KeyKind::other)}},
      {"a smiley, in some CP437 tables a control byte's graphic",
       {"\xE2\x98\xBA"},
       {key(KeyKind::other)}},
      {"split across reads with a long pause",
       {"\xE2", milliseconds(5000), "\x95", timeout, "\x94"},
       {ch(0xC9)}},
      {"a stray continuation byte",
       {"\x80"
        "a"},
       {key(KeyKind::other), ch('a')}},
      {"a lead byte that begins no character",
       {"\xC0\x80"},
       {key(KeyKind::other), key(KeyKind::other)}},
      {"an overlong form", {"\xE0\x80\xA9"}, {key(KeyKind::other)}},
      {"a surrogate", {"\xED\xA0\x80"}, {key(KeyKind::other)}},
      {"broken off by a letter, which is kept", {"\xC3z"}, {key(KeyKind::other), ch('z')}},
      {"broken off by Enter, which is kept",
       {"\xE2\x94\r"},
       {key(KeyKind::other), key(KeyKind::enter)}},
      {"broken off by a sequence, which is kept",
       {"\xC3\x1B[D"},
       {key(KeyKind::other), key(KeyKind::left)}},
      {"after Esc, as Alt sends it", {"\x1B\xC3\xA9"}, {key(KeyKind::escape), ch(0x82)}},
      {"ASCII is unchanged", {"a~ \x7F"}, {ch('a'), ch('~'), ch(' '), key(KeyKind::backspace)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decode(c.inputs, CharacterSet::utf8), c.keys);
  }
}

TEST(KeyDecoderTest, EveryCp437CharacterTypedInUtf8ComesBackAsItsByte) {
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string utf8 = to_utf8(std::string(1, static_cast<char>(byte)));
    // Characters outside ASCII take at least two bytes in UTF-8, so this catches a conversion that
    // hands the byte back unchanged.
    ASSERT_GE(utf8.size(), 2u);
    KeyDecoder decoder(CharacterSet::utf8);
    for (char part : utf8) {
      // Looked at before each byte goes in, so no key may appear until the last byte has been fed.
      EXPECT_EQ(decoder.take(), std::nullopt);
      decoder.feed(static_cast<unsigned char>(part));
      // Half a character waits for its rest, not for the Esc timeout.
      EXPECT_FALSE(decoder.in_sequence());
    }
    // Comparing the whole drained list also catches an extra key after the right one.
    EXPECT_EQ(drain(decoder), std::vector<Key>{ch(static_cast<unsigned char>(byte))});
  }
}

TEST(KeyDecoderTest, ReportsAnUnfinishedSequence) {
  struct Step {
    std::string_view label;
    unsigned char byte;
    bool in_sequence;
  };
  // The steps run on in one decoder and spell Esc [1;5D, then Esc O H, then Esc z. The state is
  // true from each Esc until the byte that settles it, whether that byte ends a sequence or shows
  // that there is none.
  const std::vector<Step> steps = {
      {"letter", 'a', false},         {"Esc", 0x1B, true},           {"[", '[', true},
      {"parameter", '1', true},       {"separator", ';', true},      {"modifier", '5', true},
      {"final byte", 'D', false},     {"Esc again", 0x1B, true},     {"O", 'O', true},
      {"SS3 final byte", 'H', false}, {"Esc once more", 0x1B, true}, {"no sequence", 'z', false},
  };
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.in_sequence());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    decoder.feed(step.byte);
    EXPECT_EQ(decoder.in_sequence(), step.in_sequence);
  }
  decoder.feed(0x1B);
  // Silence must end the state as well as a byte does.
  decoder.time_passed(KeyDecoder::lone_escape_timeout);
  EXPECT_FALSE(decoder.in_sequence());
}

TEST(KeyDecoderTest, TakeGivesKeysInOrderThenNothing) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.take(), std::nullopt);
  // All six bytes go in before any key is taken, so three finished keys have to wait in the
  // decoder in the order typed. The first Esc becomes a key only when the q shows that no sequence
  // follows.
  for (char byte : std::string_view("\x1Bq\x1B[2~")) decoder.feed(static_cast<unsigned char>(byte));
  EXPECT_EQ(decoder.take(), key(KeyKind::escape));
  EXPECT_EQ(decoder.take(), ch('q'));
  EXPECT_EQ(decoder.take(), key(KeyKind::insert));
  EXPECT_EQ(decoder.take(), std::nullopt);
}

// Whatever came before, once the terminal has been silent for the timeout the next ordinary key
// comes through on its own.
TEST(KeyDecoderTest, GarbageNeverSwallowsTheKeyAfterIt) {
  // The fixed seed gives the same rounds on each run with the same standard library, so the round
  // number in a failure can be found again.
  std::mt19937 random(20240101);
  std::uniform_int_distribution<int> any_byte(0, 255);
  std::uniform_int_distribution<int> length(0, 64);
  // Biased towards the bytes that matter to the decoder, so the sequences are exercised deeply.
  const std::string_view interesting("\x1B[O;1~5\r\x7F");
  std::uniform_int_distribution<std::size_t> pick(0, interesting.size() - 1);
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    KeyDecoder decoder;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      // Values 0 to 127 out of 0 to 255 choose the short list, which is half of the bytes.
      const bool biased = any_byte(random) < 128;
      decoder.feed(biased ? static_cast<unsigned char>(interesting[pick(random)])
                          : static_cast<unsigned char>(any_byte(random)));
      // One time in four the keys are taken midway, so that the decoder is tried both with keys
      // waiting and without.
      if (any_byte(random) < 64) drain(decoder);
    }
    // The silence comes first because it can itself finish keys, such as a waiting Esc. Draining
    // after it clears those away, so that only the Z is left to compare.
    decoder.time_passed(KeyDecoder::lone_escape_timeout);
    drain(decoder);
    ASSERT_FALSE(decoder.in_sequence());
    // Z could also end an Esc [ sequence, so one still open would take it in and give another key
    // instead of the letter.
    decoder.feed('Z');
    ASSERT_EQ(drain(decoder), std::vector<Key>{ch('Z')});
  }
}

}  // namespace
}  // namespace anscbbs
