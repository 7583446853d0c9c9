#include <gtest/gtest.h>

#include <string>

#include "bulletin/code_forms.h"
#include "support/bulletin_helpers.h"

namespace anscbbs {
namespace {

using testing::code_piece;
using testing::CodePiece;
using testing::read_colour_codes;
using testing::shown_text;
using testing::ShownText;
using testing::text_piece;

// What the "@X" reader shows of the same text with the attribute's code.
std::vector<ShownText> as_at_x(unsigned char attribute, std::string_view text) {
  std::string code;
  append_attribute_code(CodeForm::at_x, attribute, code);
  return shown_text(CodeForm::at_x, code + std::string(text));
}

// The attribute a form's code for it sets: the pipe form writes a bright
// background as its dark one (its packages' codes end at |23).
unsigned char as_written(CodeForm form, unsigned char attribute) {
  return form == CodeForm::pipe ? static_cast<unsigned char>(attribute & 0x7F) : attribute;
}

TEST(CodeReaders, EveryFormsCodeForEveryAttributeShowsAsItsAtXCode) {
  for (const CodeForm form : {CodeForm::ansi, CodeForm::pipe, CodeForm::ctrl_a}) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      SCOPED_TRACE(std::to_string(static_cast<int>(form)) + " " + std::to_string(attribute));
      const auto before = static_cast<unsigned char>(255 - attribute);
      const auto after = static_cast<unsigned char>(attribute);
      std::string text;
      // After another attribute, so that nothing of it may carry over.
      append_attribute_code(form, before, text);
      text += "a";
      append_attribute_code(form, after, text);
      text += "x";
      const std::vector<ShownText> expected{{as_written(form, before), "a"},
                                            {as_written(form, after), "x"}};
      // @X00 and @XFF set no attribute of their own; every other "@X" code
      // shows the same.
      const auto at_x_sets = [](unsigned char a) { return a != 0x00 && a != 0xFF; };
      if (at_x_sets(as_written(form, before)) && at_x_sets(as_written(form, after))) {
        std::vector<ShownText> at_x = as_at_x(as_written(form, before), "a");
        const std::vector<ShownText> then = as_at_x(as_written(form, after), "x");
        at_x.insert(at_x.end(), then.begin(), then.end());
        ASSERT_EQ(at_x, expected);
      }
      EXPECT_EQ(shown_text(form, text), expected);
      for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        EXPECT_EQ(shown_text(form, text, cut), expected) << "cut at " << cut;
      }
    }
  }
}

TEST(CodeReaders, EachFormsOwnCodes) {
  struct Case {
    CodeForm form;
    std::string text;
    std::string same_as;        // the at-x text that shows the same
    bool as_it_stands = false;  // shown as the text is, codes of other forms and all
  };
  const Case cases[] = {
      // SGR parameters one by one, and the ones that take back bold and blink.
      {CodeForm::ansi, "\x1b[1m\x1b[33mx", "@X0Ex"},
      {CodeForm::ansi, "\x1b[44;37;1;5mx\x1b[22;25my", "@X9Fx@X17y"},
      {CodeForm::ansi, "\x1b[0;1;33;40mx\x1b[mx\x1b[39;49mx", "@X0Ex@X07x@X07x"},
      {CodeForm::ansi, "\x1b[2Jx\x1b[1;1Hy\x1b[?25lz", "xyz"},
      // ESC x is an escape sequence, and one cut off by the end is left out too.
      {CodeForm::ansi,
       "\x1b"
       "x \x1b[",
       " "},
      {CodeForm::ansi, "@X0E", "@X0E", true},
      // Pipe codes past 31, and a bar before anything else, are text.
      {CodeForm::pipe, "|14x|17y|24z", "@X0Ex@X1Ey@X8Ez"},
      {CodeForm::pipe, "|32 |7 |a |", "|32 |7 |a |"},
      {CodeForm::pipe, "|01x\r\n|20y", "@X01x\r\n@X41y"},
      // Ctrl-A letters in either case; H, I and a background keep the rest.
      {CodeForm::ctrl_a,
       "\x01ya\x01hb\x01"
       "4c\x01id\x01ne",
       "@X06a@X0Eb@X1Ec@X9Ed@X07e"},
      {CodeForm::ctrl_a,
       "\x01"
       "A \x01Z\x01P!",
       "\x01 !"},
      {CodeForm::ctrl_a, "x\x01", "x\x01"},
      {CodeForm::none,
       "@X0E|07\x01"
       "N\x1b[0m",
       "@X0E|07\x01"
       "N\x1b[0m",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<ShownText> expected = c.as_it_stands
                                                ? std::vector<ShownText>{{std::nullopt, c.same_as}}
                                                : shown_text(CodeForm::at_x, c.same_as);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(shown_text(c.form, c.text, cut), expected) << "cut at " << cut;
    }
  }
}

TEST(CodeReaders, AnsiLeavesOutEverySequenceWhole) {
  // Each between "a" and "b", fed in two blocks cut anywhere: nothing of it
  // is text.
  const std::string long_csi = std::string("\x1b[").append(70, '0').append("2J");
  const std::string long_sgr = std::string("\x1b[").append(70, '0').append("1;33m");
  struct Case {
    const char* name;
    std::string sequence;
  };
  const Case cases[] = {
      {"OSC 52 to BEL", "\x1b]52;c;aGk=\x07"},
      {"OSC 0 to ST", "\x1b]0;title\x1b\\"},
      {"DCS", "\x1bP$q\"q\x1b\\"},
      {"APC", "\x1b_payload\x1b\\"},
      {"PM", "\x1b^private\x1b\\"},
      {"SOS", "\x1bXstring\x1b\\"},
      {"a string with line ends in it", "\x1b]0;x\r\ny\x1b\\"},
      {"a string ended by a CSI", "\x1b]0;x\x1b[2J"},
      {"a string ended by CAN", "\x1b]0;x\x18"},
      {"a CSI of 74 bytes", long_csi},
      {"an SGR over the held length", long_sgr},
      {"DSR", "\x1b[6n"},
      {"DSR with a NUL in it", std::string("\x1b[6\0n", 5)},
      {"private CSI", "\x1b[?1049h"},
      {"CSI with intermediate bytes", "\x1b[0 q"},
      {"reset",
       "\x1b"
       "c"},
      {"character set", "\x1b(B"},
      {"ESC and intermediates", "\x1b# 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("a").append(c.sequence).append("b");
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      EXPECT_EQ(shown_text(CodeForm::ansi, text, cut), shown_text(CodeForm::at_x, "ab"))
          << "cut at " << cut;
    }
    // Never ended before the text ends, none of it is text either (but for
    // an ESC alone, below).
    if (c.sequence.size() == 2) continue;
    const std::string cut_off = std::string("a").append(c.sequence, 0, c.sequence.size() - 1);
    for (std::size_t cut = 0; cut <= cut_off.size(); ++cut) {
      EXPECT_EQ(shown_text(CodeForm::ansi, cut_off, cut), shown_text(CodeForm::at_x, "a"))
          << "cut off, cut at " << cut;
    }
  }
  // An SGR still sets its colours, the line end after a cut-off sequence
  // ends the line, and an ESC that begins no sequence is text.
  EXPECT_EQ(shown_text(CodeForm::ansi, "\x1b[1;33mx\x1b[2\r\ny\x1b\x01z"),
            shown_text(CodeForm::at_x, "@X0Ex\r\ny\x1b\x01z"));
}

TEST(CodeReaders, WhatIsAnAtXCode) {
  // Only "@X" and two upper-case hexadecimal digits; anything else is text,
  // as the BBS shows it, and a code begun at the end is text too.
  struct Case {
    const char* name;
    std::string text;
    std::vector<CodePiece> read;
  };
  const Case cases[] = {
      {"lower-case x", "@x0E!", {text_piece("@x0E!")}},
      {"lower-case hex digit", "@X0e!", {text_piece("@X0e!")}},
      {"not hex", "@Xg1!", {text_piece("@Xg1!")}},
      {"one digit then text", "@X1 ok", {text_piece("@X1 ok")}},
      {"one digit at the end", "@X1", {text_piece("@X1")}},
      {"trailing @X", "end @X", {text_piece("end @X")}},
      {"lone @", "a@b", {text_piece("a@b")}},
      {"bad code then good", "@X@X0Bz", {text_piece("@X"), code_piece(0x0B), text_piece("z")}},
      {"adjacent codes", "@X0E@X04-", {code_piece(0x0E), code_piece(0x04), text_piece("-")}},
      {"code before a line end", "@X0E\r\nx", {code_piece(0x0E), text_piece("\r\nx")}},
      {"code with nothing after", "text@X0E", {text_piece("text"), code_piece(0x0E)}},
      {"every digit", "@X09@XA0@XFE", {code_piece(0x09), code_piece(0xA0), code_piece(0xFE)}},
      // @X00 keeps the attribute in force aside and sets none, @XFF sets
      // the one kept, light grey on black before any (as Synchronet's
      // putmsg.cpp reads them; see code_forms_test.cpp).
      {"@X00 and @XFF",
       "@X1Ea@X00b@X4Fc@XFFd",
       {code_piece(0x1E), text_piece("a"), code_piece(std::nullopt), text_piece("b"),
        code_piece(0x4F), text_piece("c"), code_piece(0x1E), text_piece("d")}},
      {"@XFF with nothing kept", "@X4F@XFF", {code_piece(0x4F), code_piece(0x07)}},
      {"@X00 before any code keeps light grey",
       "@X00@X4F@XFF",
       {code_piece(std::nullopt), code_piece(0x4F), code_piece(0x07)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(read_colour_codes(CodeForm::at_x, c.text, cut), c.read) << "cut at " << cut;
    }
  }
}

TEST(CodeReaders, CodesThatSetNoAttributeAndTheCtrlAByte) {
  // Read as codes, so that the bytes around them are not taken for a CR LF.
  EXPECT_EQ(read_colour_codes(CodeForm::ansi, "\r\x1b[2J\n"),
            (std::vector<CodePiece>{text_piece("\r"), code_piece(std::nullopt), text_piece("\n")}));
  EXPECT_EQ(read_colour_codes(CodeForm::ctrl_a, "\r\x01Z\n"),
            (std::vector<CodePiece>{text_piece("\r"), code_piece(std::nullopt), text_piece("\n")}));
  // Ctrl-A A is the Ctrl-A byte, as text.
  EXPECT_EQ(read_colour_codes(CodeForm::ctrl_a,
                              "a\x01"
                              "Ab"),
            (std::vector<CodePiece>{text_piece("a\x01"
                                               "b")}));
}

}  // namespace
}  // namespace anscbbs
