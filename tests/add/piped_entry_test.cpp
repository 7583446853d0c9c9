#include "add/piped_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace anscbbs {
namespace {

std::string entry_of(std::string_view input, std::size_t block_size) {
  PipedEntry entry;
  for (std::size_t at = 0; at < input.size(); at += block_size) {
    if (entry.feed(input.substr(at, block_size))) break;
  }
  return std::string(entry.text());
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

TEST(PipedEntry, LooksForTheLineEndInTheFirstMebibyteOnly) {
  const std::string within(PipedEntry::max_scanned - 1, 'x');
  EXPECT_EQ(entry_of(within + "\n", 64 * 1024), std::string(255, 'x'));
  EXPECT_THROW(entry_of(within + "x\n", 64 * 1024), Refusal);
  EXPECT_THROW(entry_of(std::string(3 * PipedEntry::max_scanned, '\0'), 64 * 1024), Refusal);
}

}  // namespace
}  // namespace anscbbs
