/*
 * Checks that quoted wraps a text in single quotes and writes control bytes, and high bytes on
 * request, as \x and two hex digits.
 */
#include "platform/text/quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace anscbbs {
namespace {

TEST(Quoting, ControlBytesAlwaysAndHighBytesWhenAsked) {
  struct Case {
    std::string text;
    HighBytes high_bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"today.txt", HighBytes::kept, "'today.txt'"},
      {"a\nb\x1b[2J", HighBytes::kept, "'a\\x0Ab\\x1B[2J'"},
      {std::string("nul\0del\x7F", 8), HighBytes::kept, "'nul\\x00del\\x7F'"},
      {"M\x81ller", HighBytes::kept, "'M\x81ller'"},
      {"M\x81ller\xFF", HighBytes::escaped, "'M\\x81ller\\xFF'"},
      {"", HighBytes::escaped, "''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(quoted(c.text, c.high_bytes), c.shown);
  }
  // Where char is signed this byte is negative, and it must still give just two digits.
  EXPECT_EQ(escaped_byte('\xE9'), "\\xE9");
}

}  // namespace
}  // namespace anscbbs
