/*
 * Checks that Utf8ToCp437 gives the same bytes however its input is divided, with ? for what it
 * cannot convert.
 */
#include "platform/text/utf8_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace anscbbs {
namespace {

TEST(Utf8Reader, BackToCp437WhereverTheBlocksAreCut) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\u2500\u00fc\u25a0\u00a0", "\xc4\x81\xfe\xff"},
      {"\u20ac and \U0001F600", "? and ?"},  // no CP437 character
      {"\xff\xc3(\xe2\x94", "?\?(?"},        // no UTF-8, a character cut short
      {"\xc0\xaf", "??"},                    // an overlong form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    // Cuts at 0 and at the end also feed an empty block.
    for (std::size_t cut = 0; cut <= c.utf8.size(); ++cut) {
      Utf8ToCp437 decoder;
      std::string out;
      decoder.feed(std::string_view(c.utf8).substr(0, cut), out);
      decoder.feed(std::string_view(c.utf8).substr(cut), out);
      // Needed for the trailing E2 94: only the end of input shows that the character stays
      // incomplete, and it gives one ?.
      decoder.finish(out);
      EXPECT_EQ(out, c.cp437) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace anscbbs
