#include "add/piped_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anscbbs {
namespace {

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  for (std::size_t n = 0; n < times; ++n) all += text;
  return all;
}

PipedEntry fed(std::string_view input, std::size_t block_size, CharacterSet characters) {
  PipedEntry entry(characters);
  for (std::size_t at = 0; at < input.size(); at += block_size) {
    if (entry.feed(input.substr(at, block_size))) break;
  }
  return entry;
}

std::string entry_of(std::string_view input, std::size_t block_size,
                     CharacterSet characters = CharacterSet::bytes) {
  return std::string(fed(input, block_size, characters).text());
}

TEST(PipedEntry, KeepsWhatTheEditorWouldUpToTheFirstLineFeed) {
  struct Case {
    const char* label;
    std::string input;
    std::string entry;
  };
  const Case cases[] = {
      {"LF", "B0305     Ann\nnext\n", "B0305     Ann"},
      {"CR LF", "B0305     Ann\r\nnext", "B0305     Ann"},
      {"no line end", "B0305", "B0305"},
      {"end of input", "", ""},
      {"empty line", "\nB0305\n", ""},
      {"CR inside dropped", "a\rb\n", "ab"},
      {"end-of-file mark dropped", "B1223     Ann\x1A\n", "B1223     Ann"},
      {"escape and control bytes dropped",
       std::string("a\x1b[2Jb\0c\x7F\x07"
                   "d\n",
                   12),
       "a[2Jbcd"},
      {"tab to the next multiple of 8", "B0305\tx\tY\n", "B0305   x       Y"},
      {"tab that cannot be reached in full", std::string(250, 'y') + "\tz\n",
       std::string(250, 'y') + "z"},
      {"bytes 80h-FFh kept", "B0101     M\x81ller \xE1\n", "B0101     M\x81ller \xE1"},
      {"over 255 cut", std::string(300, 'x') + "\nz", std::string(255, 'x')},
      {"exactly 255", std::string(255, 'y') + "\r\n", std::string(255, 'y')},
  };
  for (const Case& c : cases) {
    for (std::size_t block_size : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.label) + ", blocks of " + std::to_string(block_size));
      EXPECT_EQ(entry_of(c.input, block_size), c.entry);
    }
  }
}

TEST(PipedEntry, TakesUtf8AsTypedKeysAreTaken) {
  struct Case {
    const char* label;
    std::string input;
    std::string entry;
    std::vector<std::string> left_out;
  };
  const std::string e_acute = "\xC3\xA9";
  const Case cases[] = {
      {"each character one CP437 byte",
       "B1224     M\xC3\xBCller caf\xC3\xA9 \xE2\x95\x94\n",
       "B1224     M\x81ller caf\x82 \xC9",
       {}},
      {"200 characters of two bytes are 200 bytes",
       repeated(e_acute, 200) + "\n",
       std::string(200, '\x82'),
       {}},
      {"the limit counts characters", repeated(e_acute, 300) + "\n", std::string(255, '\x82'), {}},
      {"a character CP437 lacks",
       "a\xE2\x82\xAC\xF0\x9F\x98\x80"
       "b\n",
       "ab",
       {"the entry's character U+20AC at column 2 is not in CP437 and was left out",
        "the entry's character U+1F600 at column 2 is not in CP437 and was left out"}},
      {"a character cut short by the next",
       "a\xC3"
       "b\xC3\n",
       "ab",
       {"the entry's bytes \\xC3 at column 2 are no UTF-8 character and were left out",
        "the entry's bytes \\xC3 at column 3 are no UTF-8 character and were left out"}},
      {"a character cut off by the input's end",
       "ab\xE2\x82",
       "ab",
       {"the entry's bytes \\xE2\\x82 at column 3 are no UTF-8 character and were left out"}},
      {"bytes that begin no character",
       "\x82\xC0\x80\xFFz\n",
       "z",
       {"the entry's bytes \\x82 at column 1 are no UTF-8 character and were left out",
        "the entry's bytes \\xC0 at column 1 are no UTF-8 character and were left out",
        "the entry's bytes \\x80 at column 1 are no UTF-8 character and were left out",
        "the entry's bytes \\xFF at column 1 are no UTF-8 character and were left out"}},
      {"an overlong form and a surrogate",
       "\xE0\x81\x81\xED\xA0\x80\n",
       "",
       {"the entry's bytes \\xE0\\x81\\x81 at column 1 are no UTF-8 character and were left out",
        "the entry's bytes \\xED\\xA0\\x80 at column 1 are no UTF-8 character and were left out"}},
      {"nothing told past the limit",
       std::string(255, 'x') + "\xE2\x82\xAC\n",
       std::string(255, 'x'),
       {}},
      {"the first ten told, the rest counted",
       repeated("\xE2\x82\xAC", 12) + "\n",
       "",
       {"the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry's character U+20AC at column 1 is not in CP437 and was left out",
        "the entry: 2 more characters were left out"}},
  };
  for (const Case& c : cases) {
    for (std::size_t block_size : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.label) + ", blocks of " + std::to_string(block_size));
      const PipedEntry entry = fed(c.input, block_size, CharacterSet::utf8);
      EXPECT_EQ(entry.text(), c.entry);
      EXPECT_EQ(entry.left_out(), c.left_out);
    }
  }
}

TEST(PipedEntry, TakesBytesAsTheyAreWithoutUtf8) {
  const PipedEntry entry = fed("M\xC3\xBCller \xE2\x82\xAC\x82\n", 2, CharacterSet::bytes);
  EXPECT_EQ(entry.text(), "M\xC3\xBCller \xE2\x82\xAC\x82");
  EXPECT_TRUE(entry.left_out().empty());
}

TEST(PipedEntry, LooksForTheLineEndInTheFirstMebibyteOnly) {
  const std::string within(PipedEntry::max_scanned - 1, 'x');
  EXPECT_EQ(entry_of(within + "\n", 64 * 1024), std::string(255, 'x'));
  EXPECT_THROW(entry_of(within + "x\n", 64 * 1024), Refusal);
  EXPECT_THROW(entry_of(std::string(3 * PipedEntry::max_scanned, '\0'), 64 * 1024), Refusal);
}

}  // namespace
}  // namespace anscbbs
