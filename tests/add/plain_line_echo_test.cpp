#include "add/plain_line_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace anscbbs {
namespace {

TEST(PlainLineEcho, EchoesWhatIsAddedAndErasesWhatIsTakenAway) {
  const struct {
    std::string_view label;
    std::string_view text;
    std::string_view shown;
  } steps[] = {
      {"the first character", "B", "B"},
      {"two more in one go, as Tab adds blanks", "B  ", "  "},
      {"the last one taken away", "B ", "\b \b"},
      {"a CP437 byte is one character", "B \x82", "\x82"},
      {"all but the first taken away", "B", "\b \b\b \b"},
      {"the line emptied", "", "\b \b"},
      {"nothing changed", "", ""},
      {"a fresh start", "S0101", "S0101"},
  };
  PlainLineEcho echo;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    EXPECT_EQ(echo.redraw(step.text), step.shown);
  }
}

TEST(PlainLineEcho, TakesOnlyKeysThatWorkAtTheLineEnd) {
  const std::vector<KeyKind> taken = {KeyKind::character, KeyKind::tab, KeyKind::backspace,
                                      KeyKind::enter, KeyKind::interrupt};
  const std::vector<KeyKind> refused = {
      KeyKind::del,        KeyKind::left,   KeyKind::right, KeyKind::ctrl_left,
      KeyKind::ctrl_right, KeyKind::home,   KeyKind::end,   KeyKind::ctrl_end,
      KeyKind::insert,     KeyKind::escape, KeyKind::other,
  };
  for (KeyKind kind : taken) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_TRUE(PlainLineEcho::takes(kind));
  }
  for (KeyKind kind : refused) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_FALSE(PlainLineEcho::takes(kind));
  }
}

}  // namespace
}  // namespace anscbbs
