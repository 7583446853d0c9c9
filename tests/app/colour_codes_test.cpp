#include "app/colour_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/app_helpers.h"

namespace anscbbs {
namespace {

using testing::render_colour_codes;

// The text with every ECMA-48 control sequence (ESC [ ... final byte) taken out.
std::string without_sequences(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\x1b[") != 0) {
      out += text[i];
      continue;
    }
    i += 2;
    while (i < text.size() && (text[i] < '@' || text[i] > '~')) ++i;
  }
  return out;
}

// The colour change for background bg on foreground fg, SGR numbers as the
// terminal knows them.
std::string sgr(int bg, int fg) {
  return "\x1b[0;" + std::to_string(bg) + ";" + std::to_string(fg) + "m";
}
const std::string reset = "\x1b[0m";

TEST(ColourCodes, EachDigitNamesItsPaletteColour) {
  // PC palette order: black, blue, green, cyan, red, magenta, brown, light
  // grey, then the same eight bright.
  const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(digits[i]);
    // Black on black is no code: @X00 keeps the colour aside (below).
    const char other = i == 0 ? '7' : '0';
    const std::string as_foreground = std::string("@X") + other + digits[i] + "x";
    EXPECT_EQ(render_colour_codes(as_foreground, Colours::shown),
              sgr(i == 0 ? 47 : 40, foreground[i]) + "x" + reset);
    const std::string as_background = std::string("@X") + digits[i] + other + "x";
    EXPECT_EQ(render_colour_codes(as_background, Colours::shown),
              sgr(foreground[i] + 10, i == 0 ? 37 : 30) + "x" + reset);
  }
}

TEST(ColourCodes, AtX00AndAtXFFShowTheColourKeptAside) {
  // Synchronet's putmsg.cpp: "@X00 saves the current color and @XFF
  // restores that saved color"; light grey on black before anything is kept.
  EXPECT_EQ(render_colour_codes("@X1Ea@X00b@X4Fc@XFFd", Colours::shown),
            sgr(44, 93) + "ab" + sgr(41, 97) + "c" + sgr(44, 93) + "d" + reset);
  EXPECT_EQ(render_colour_codes("@X00a@XFFb", Colours::shown), "a" + sgr(40, 37) + "b" + reset);
}

TEST(ColourCodes, RendersCodesLineEndsAndPlainText) {
  struct Case {
    const char* name;
    std::string text;
    std::string colour;  // standard output a terminal
    std::string plain;   // a pipe, or NO_COLOR
  };
  const Case cases[] = {
      {"plain text", "Hello, world", "Hello, world", "Hello, world"},
      {"empty", "", "", ""},
      {"yellow on black", "@X0EHi", sgr(40, 93) + "Hi" + reset, "Hi"},
      {"white on blue", "@X1FHi", sgr(44, 97) + "Hi" + reset, "Hi"},
      {"code mid-line", "a @X0Cb", "a " + sgr(40, 91) + "b" + reset, "a b"},
      // What is a code and what is text is the reader's (CodeReaders in the
      // bulletin's tests); text is shown as it stands.
      {"code split by a line end", "@X0\r\nA", "@X0\nA", "@X0\nA"},
      {"CR LF", "one\r\ntwo\r\n", "one\ntwo\n", "one\ntwo\n"},
      {"LF", "one\ntwo", "one\ntwo", "one\ntwo"},
      {"lone CR stays", "one\rtwo", "one\rtwo", "one\rtwo"},
      // The terminal drops the colour at each line end; the next line's text
      // takes it up again, as continuation lines carry no code of their own.
      {"colour across lines", "@X0Ba\r\nb\r\n",
       sgr(40, 96) + "a" + reset + "\n" + sgr(40, 96) + "b" + reset + "\n", "a\nb\n"},
      {"empty lines get no colour", "@X0Ba\r\n\r\n", sgr(40, 96) + "a" + reset + "\n\n", "a\n\n"},
      {"code with nothing after", "text@X0E", "text", "text"},
      {"code before a line end", "@X0E\r\nx", std::string("\n").append(sgr(40, 93)) + "x" + reset,
       "\nx"},
      {"only the last of adjacent codes", "@X0E@X04-", sgr(40, 31) + "-" + reset, "-"},
      {"bytes as they stand, but control bytes", "\x1a\xb0\t\x1b[2J\x07", "\xb0\t[2J", "\xb0\t[2J"},
      {"entry line", "@X0B Born @X0C1985:@X0B Uncle Tobiah!\r\n",
       sgr(40, 96) + " Born " + sgr(40, 91) + "1985:" + sgr(40, 96) + " Uncle Tobiah!" + reset +
           "\n",
       " Born 1985: Uncle Tobiah!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string coloured = render_colour_codes(c.text, Colours::shown);
    EXPECT_EQ(coloured, c.colour);
    EXPECT_EQ(render_colour_codes(c.text, Colours::left_out), c.plain);
    EXPECT_EQ(without_sequences(coloured), c.plain);
    // Fed in two blocks cut anywhere, as a preview reads a file, the text
    // shows the same.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      for (const Colours colours : {Colours::shown, Colours::left_out}) {
        ColourCodeRenderer renderer(colours);
        std::string out;
        renderer.feed(std::string_view(c.text).substr(0, cut), out);
        renderer.feed(std::string_view(c.text).substr(cut), out);
        renderer.finish(out);
        EXPECT_EQ(out, colours == Colours::shown ? c.colour : c.plain);
      }
    }
  }
}

TEST(ColourCodes, NoColourLeftOnAtALineEndOrAtTheEnd) {
  const std::string bulletin =
      "@X0E             ANNIVERSCOPE ver. 1.41b\r\n@X04 ____\r\n@X0B \r\n"
      "@X0B Born     : Aunt Ysolde\r\n             and many happy returns\r\n"
      "@X0EOf local interest....@X0B\r\n \r\nRUNBBS";
  const std::string shown = render_colour_codes(bulletin, Colours::shown);
  std::size_t lines = 0;
  for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 1)) {
    ++lines;
    const std::string before = shown.substr(0, at);
    const std::size_t last_change = before.rfind("\x1b[0;");
    SCOPED_TRACE(before);
    if (last_change != std::string::npos) {
      EXPECT_NE(before.find(reset, last_change), std::string::npos);
    }
  }
  EXPECT_EQ(lines, 7u);
  EXPECT_TRUE(shown.ends_with(sgr(40, 96) + "RUNBBS" + reset));
  EXPECT_EQ(render_colour_codes(bulletin, Colours::left_out).find('\x1b'), std::string::npos);
}

TEST(ColourCodes, ACodeBegunAtTheEndIsTextOrLeftOutAndItsLineEndStillEndsTheLine) {
  const auto render = [](CodeForm form, std::string_view text) {
    ColourCodeRenderer renderer(Colours::shown, form);
    std::string out;
    renderer.feed(text, out);
    renderer.finish(out);
    return out;
  };
  const std::string light_cyan = "\x1b[0;40;96m";
  EXPECT_EQ(render(CodeForm::at_x, "@X0Bz@X\n"), light_cyan + "z@X" + reset + "\n");
  EXPECT_EQ(render(CodeForm::at_x, "@X0Bz@X0\r\n"), light_cyan + "z@X0" + reset + "\n");
  EXPECT_EQ(render(CodeForm::pipe, "|11z|1\r\n"), light_cyan + "z|1" + reset + "\n");
  // A control sequence is left out, cut off or not.
  EXPECT_EQ(render(CodeForm::ansi, "\x1b[1;36mz\x1b[1\n"), light_cyan + "z" + reset + "\n");
}

TEST(ColourCodes, ACodeBetweenCrAndLfLeavesThemTwoBytes) {
  // The reader's codes that set no attribute, as well as those that do.
  const auto render = [](CodeForm form, std::string_view text, std::size_t cut) {
    ColourCodeRenderer renderer(Colours::left_out, form);
    std::string out;
    renderer.feed(text.substr(0, cut), out);
    renderer.feed(text.substr(cut), out);
    renderer.finish(out);
    return out;
  };
  struct Case {
    CodeForm form;
    std::string_view text;
    std::string shown;
  };
  const Case cases[] = {
      {CodeForm::ansi, "a\r\x1b[2J\nb", "a\r\nb"},
      {CodeForm::ctrl_a, "a\r\x01Z\nb", "a\r\nb"},
      {CodeForm::at_x, "a\r@X0E\nb", "a\r\nb"},
      // The Ctrl-A byte between them, a control byte, is left out.
      {CodeForm::ctrl_a,
       "a\r\x01"
       "A\nb",
       "a\r\nb"},
      {CodeForm::at_x, "a\r\nb", "a\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(render(c.form, c.text, cut), c.shown) << "cut at " << cut;
    }
  }
}

TEST(ColourCodes, TheFilesControlBytesAreTextInEveryForm) {
  // Each control byte but Tab, CR and LF, ESC among them: in UTF-8 the
  // character the PC draws for it, in a single-byte set nothing; the colour
  // changes are the only sequences written.
  const std::string pc_glyphs[32] = {
      " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
      "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
  };
  for (const CodeFormName& entry : code_form_names) {
    for (int byte = 0; byte < 0x80; ++byte) {
      const char c = static_cast<char>(byte);
      if (byte >= 0x20 && byte < 0x7F) continue;
      if (c == '\t' || c == '\r' || c == '\n') continue;
      // The forms' own codes begin with Ctrl-A and ESC: an ESC alone and
      // Ctrl-A A are the bytes as text.
      std::string text = std::string("@X0Ex") + c + "y";
      std::string written;
      BulletinTranslator({entry.form}).append(text, written);
      if (entry.form == CodeForm::ansi && c == '\x1b') written = "\x1b[0;1;33;40mx\x1b\x01y";
      SCOPED_TRACE(std::string(entry.name) + " byte " + std::to_string(byte));
      const std::string glyph = byte == 0x7F ? "⌂" : pc_glyphs[byte];
      const auto render = [&](CharacterSet characters) {
        ColourCodeRenderer renderer(Colours::shown, entry.form, characters);
        std::string out;
        for (const char piece : written) renderer.feed(std::string_view(&piece, 1), out);
        renderer.finish(out);
        return out;
      };
      const std::string yellow = entry.form == CodeForm::none ? "" : sgr(40, 93);
      const std::string end = entry.form == CodeForm::none ? "" : reset;
      const std::string shown_byte = entry.form == CodeForm::ansi && c == '\x1b' ? "←☺" : glyph;
      EXPECT_EQ(render(CharacterSet::utf8), yellow + "x" + shown_byte + "y" + end);
      EXPECT_EQ(render(CharacterSet::bytes), yellow + "xy" + end);
    }
  }
}

}  // namespace
}  // namespace anscbbs
