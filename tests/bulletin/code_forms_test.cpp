#include "bulletin/code_forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace anscbbs {
namespace {

// The attribute byte of the PC text screen: background in the high four
// bits, foreground in the low four, the colours numbered 0 black, 1 blue,
// 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, and 8-F the same
// colours bright (a bright background blinks where the screen blinks).
constexpr const char* pc_colour_names[8] = {"black", "blue",    "green", "cyan",
                                            "red",   "magenta", "brown", "grey"};

// ECMA-48 (and the ANSI.SYS table every ANSI display file is drawn for):
// SGR 30-37 foreground, 40-47 background, in the order black, red, green,
// yellow (the PC's brown), blue, magenta, cyan, white; SGR 1 bold makes the
// PC's bright foreground, SGR 5 blink its bright background.
const std::map<std::string, int> sgr_colour = {
    {"black", 0}, {"red", 1},     {"green", 2}, {"brown", 3},
    {"blue", 4},  {"magenta", 5}, {"cyan", 6},  {"grey", 7},
};

// Synchronet's Ctrl-A codes (wiki.synchro.net, "Attribute (Ctrl-A) Codes";
// the Synchronet quick reference "Color Codes"): foreground letters K R G Y B
// M C W, background digits 0 black 1 red 2 green 3 yellow 4 blue 5 magenta
// 6 cyan 7 white, H high intensity, I blink, N normal, A an actual Ctrl-A.
const std::map<std::string, std::pair<char, char>> ctrl_a_colour = {
    {"black", {'K', '0'}}, {"red", {'R', '1'}},     {"green", {'G', '2'}}, {"brown", {'Y', '3'}},
    {"blue", {'B', '4'}},  {"magenta", {'M', '5'}}, {"cyan", {'C', '6'}},  {"grey", {'W', '7'}},
};

std::string expected_ansi(int background, int foreground) {
  std::string sgr = "\x1b[0;";
  if (foreground >= 8) sgr += "1;";
  if (background >= 8) sgr += "5;";
  sgr += std::to_string(30 + sgr_colour.at(pc_colour_names[foreground % 8])) + ";";
  sgr += std::to_string(40 + sgr_colour.at(pc_colour_names[background % 8])) + "m";
  return sgr;
}

// Renegade-style pipe codes as Mystic's "Display Codes" (wiki.mysticbbs.com,
// Text Color codes) and ENiGMA½'s "Colour Codes" document them: |00-|15 the
// sixteen foregrounds in the PC's order, |16-|23 the eight backgrounds. A
// bright background is written as its dark one: Mystic 1.10's reader
// (mystic/bbs_io.pas of FIDOSOFT/mysticbbs, TBBSIO.ParseMCI, lines 617-622
// and 849-850) sets colours only for |00-|23, leaves |24-|29 out and, as
// TBBSIO.OutFile does with a code it does not know (lines 1333-1334), shows
// |30 and |31 as text; WWIV (common/output.cpp, lines 389-395) reads all of
// |24-|31, so only |16-|23 show a colour on both.
std::string expected_pipe(int background, int foreground) {
  char codes[32];
  std::snprintf(codes, sizeof codes, "|%02d|%02d", foreground, 16 + background % 8);
  return codes;
}

std::string expected_ctrl_a(int background, int foreground) {
  const char letter = ctrl_a_colour.at(pc_colour_names[foreground % 8]).first;
  const char digit = ctrl_a_colour.at(pc_colour_names[background % 8]).second;
  std::string codes = "\x01N\x01";
  codes += letter;
  if (foreground >= 8) codes += "\x01H";
  codes += '\x01';
  codes += digit;
  if (background >= 8) codes += "\x01I";
  return codes;
}

std::string at_x(int background, int foreground) {
  char code[32];
  std::snprintf(code, sizeof code, "@X%X%X", background, foreground);
  return code;
}

std::string translated(BulletinForm form, std::string_view text) {
  std::string out;
  BulletinTranslator(form).append(text, out);
  return out;
}

TEST(CodeForms, EveryAttributeCodeInEveryForm) {
  for (int background = 0; background < 16; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const std::string code = at_x(background, foreground);
      SCOPED_TRACE(code);
      EXPECT_EQ(translated({CodeForm::at_x}, code), code);
      EXPECT_EQ(translated({CodeForm::none}, code), "");
      if (code == "@X00") {
        // Keeps the attribute aside and shows nothing (below).
        for (const CodeForm form : {CodeForm::ansi, CodeForm::pipe, CodeForm::ctrl_a}) {
          EXPECT_EQ(translated({form}, code), "");
        }
        continue;
      }
      // @XFF brings back what nothing kept aside yet: light grey on black.
      const int b = code == "@XFF" ? 0 : background;
      const int f = code == "@XFF" ? 7 : foreground;
      EXPECT_EQ(translated({CodeForm::ansi}, code), expected_ansi(b, f));
      EXPECT_EQ(translated({CodeForm::pipe}, code), expected_pipe(b, f));
      EXPECT_EQ(translated({CodeForm::ctrl_a}, code), expected_ctrl_a(b, f));
    }
  }
}

// @X00 and @XFF are no colours to the packages that read "@X" codes.
// Synchronet (src/sbbs3/putmsg.cpp of SynchronetBBS/sbbs, lines 257-264):
// "@X00 saves the current color and @XFF restores that saved color"; what
// is kept starts as LIGHTGRAY (src/sbbs3/sbbs.h, line 660), and a display
// file starts in LIGHTGRAY (putmsg.cpp, line 49). IcyBoard keeps the colour
// aside on @X00 too, its kept colour starting as 07h
// (crates/icy_board_engine/src/icy_board/state/mod.rs of mkrueger/icy_board,
// lines 2315-2316 and 357).
TEST(CodeForms, AtX00KeepsTheColourAsideAndAtXFFBringsItBack) {
  const std::string yellow_on_blue = "\x1b[0;1;33;44m";
  const std::string white_on_red = "\x1b[0;1;37;41m";
  const std::string grey = "\x1b[0;37;40m";
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // appended one after another
    BulletinForm form;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"kept, another colour, brought back",
       {"@X1Ea@X00b@X4Fc@XFFd"},
       {CodeForm::ansi},
       {yellow_on_blue + "ab" + white_on_red + "c" + yellow_on_blue + "d"}},
      {"pipe codes", {"@X1Ea@X00b@X4Fc@XFFd"}, {CodeForm::pipe}, {"|14|17ab|15|20c|14|17d"}},
      {"Ctrl-A codes",
       {"@X1E@X00@X4F@XFF"},
       {CodeForm::ctrl_a},
       {"\x01N\x01Y\x01H\x01"
        "4\x01N\x01W\x01H\x01"
        "1\x01N\x01Y\x01H\x01"
        "4"}},
      {"plain text", {"@X1Ea@X00b@X4Fc@XFFd"}, {CodeForm::none}, {"abcd"}},
      {"nothing kept yet", {"@X4Fc@XFFd"}, {CodeForm::ansi}, {white_on_red + "c" + grey + "d"}},
      {"kept on one line, brought back on a later one",
       {"@X1E@X00x", "@X4Fy", "@XFFz"},
       {CodeForm::ansi},
       {yellow_on_blue + "x", white_on_red + "y", yellow_on_blue + "z"}},
      {"kept twice: the later one counts",
       {"@X1E@X00@X4F@X00@X07@XFF"},
       {CodeForm::ansi},
       {yellow_on_blue + white_on_red + grey + white_on_red}},
      {"UTF-8",
       {"@X1E@X00@X4F@XFF\xc4"},
       {CodeForm::ansi, TextEncoding::utf8},
       {yellow_on_blue + white_on_red + yellow_on_blue + "\u2500"}},
      {"the @X form as it stands", {"@X1E@X00@X4F@XFF"}, {CodeForm::at_x}, {"@X1E@X00@X4F@XFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BulletinTranslator translator(c.form);
    std::vector<std::string> written;
    for (const std::string& line : c.lines) {
      written.emplace_back();
      translator.append(line, written.back());
    }
    EXPECT_EQ(written, c.written);
  }
}

TEST(CodeForms, CodesOfTheBulletinWrittenOut) {
  struct Case {
    const char* at_x;
    const char* ansi;
    const char* pipe;
    const char* ctrl_a;
  };
  // The example bulletin's codes, and the corners of the table.
  const Case cases[] = {
      {"@X0E", "\x1b[0;1;33;40m", "|14|16",
       "\x01N\x01Y\x01H\x01"
       "0"},
      {"@X09", "\x1b[0;1;34;40m", "|09|16",
       "\x01N\x01"
       "B\x01H\x01"
       "0"},
      {"@X04", "\x1b[0;31;40m", "|04|16",
       "\x01N\x01R\x01"
       "0"},
      {"@X0A", "\x1b[0;1;32;40m", "|10|16",
       "\x01N\x01G\x01H\x01"
       "0"},
      {"@X0B", "\x1b[0;1;36;40m", "|11|16",
       "\x01N\x01"
       "C\x01H\x01"
       "0"},
      {"@X0C", "\x1b[0;1;31;40m", "|12|16",
       "\x01N\x01R\x01H\x01"
       "0"},
      {"@X00", "", "", ""},  // keeps the attribute aside
      {"@X07", "\x1b[0;37;40m", "|07|16",
       "\x01N\x01W\x01"
       "0"},
      {"@X1F", "\x1b[0;1;37;44m", "|15|17",
       "\x01N\x01W\x01H\x01"
       "4"},
      {"@X60", "\x1b[0;30;43m", "|00|22",
       "\x01N\x01K\x01"
       "3"},
      {"@X8F", "\x1b[0;1;5;37;40m", "|15|16",
       "\x01N\x01W\x01H\x01"
       "0\x01I"},
      {"@XF0", "\x1b[0;5;30;47m", "|00|23",
       "\x01N\x01K\x01"
       "7\x01I"},
      {"@XFE", "\x1b[0;1;5;33;47m", "|14|23",
       "\x01N\x01Y\x01H\x01"
       "7\x01I"},
      // Brings back the attribute kept aside: none yet, light grey on black.
      {"@XFF", "\x1b[0;37;40m", "|07|16",
       "\x01N\x01W\x01"
       "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at_x);
    EXPECT_EQ(translated({CodeForm::ansi}, c.at_x), c.ansi);
    EXPECT_EQ(translated({CodeForm::pipe}, c.at_x), c.pipe);
    EXPECT_EQ(translated({CodeForm::ctrl_a}, c.at_x), c.ctrl_a);
  }
}

TEST(CodeForms, TextAroundTheCodes) {
  struct Case {
    CodeForm form;
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      // Only "@X" and two upper-case hexadecimal digits is a code; anything
      // else is text in every form, as the BBS shows it.
      {CodeForm::none, "@X0B Born @X0C1985:@X0B Tobiah", " Born 1985: Tobiah"},
      {CodeForm::none, "@X0b @Xg0 @x0B @X0 @X", "@X0b @Xg0 @x0B @X0 @X"},
      {CodeForm::pipe, "a@@X0Eb@X", "a@|14|16b@X"},
      {CodeForm::ansi, "@X@X0E", "@X\x1b[0;1;33;40m"},
      {CodeForm::ansi, "", ""},
      // A Ctrl-A byte of the text is Ctrl-A A, "an actual Ctrl-A", in the
      // Ctrl-A form, and the byte itself elsewhere.
      {CodeForm::ctrl_a,
       "a\x01"
       "b\x01",
       "a\x01"
       "Ab\x01"
       "A"},
      {CodeForm::ctrl_a, "\x01@X0E",
       "\x01"
       "A\x01N\x01Y\x01H\x01"
       "0"},
      {CodeForm::none,
       "a\x01"
       "b",
       "a\x01"
       "b"},
      {CodeForm::at_x,
       "a\x01"
       "b",
       "a\x01"
       "b"},
      // Pipe codes and escape sequences of the text have no way to be said
      // otherwise in their forms (--check warns of them): they go as they are.
      {CodeForm::pipe, "|07 and |1", "|07 and |1"},
      {CodeForm::ansi, "\x1b[5m", "\x1b[5m"},
      {CodeForm::at_x, "@X0E|07\x1b", "@X0E|07\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(translated({c.form}, c.text), c.written);
  }
}

TEST(CodeForms, WarnsOfTextTheFormReadsAsACode) {
  struct Case {
    const char* name;
    CodeForm form;
    const char* text;
    std::optional<std::string> warning;
  };
  const std::string colour =
      ": a BBS that reads pipe codes takes it for a colour and does not show it";
  const Case cases[] = {
      {"a bar and two digits", CodeForm::pipe, "pay 50|50 now",
       "pipe code '|50' in the text at column 17" + colour},
      {"a bar and one digit", CodeForm::pipe, "50|5", std::nullopt},
      // @X00 is written as nothing, so the bar meets the digits.
      {"@X00 between the bar and its digits", CodeForm::pipe, "pay |@X00@X0012",
       "pipe code '|12' in the text at column 15" + colour},
      {"another code between them", CodeForm::pipe, "pay |@X0E12", std::nullopt},
      {"no pipe codes in another form", CodeForm::at_x, "|@X0012", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unwritable_text_warning(c.form, c.text, HighBytes::escaped), c.warning);
  }
}

// Codes that a package showing the form reads beyond the form's own.
// IcyBoard: crates/icy_board_engine/src/icy_board/state/mod.rs of
// mkrueger/icy_board, lines 2271 ('X' or 'x' after "@") and 2303-2312 (two
// is_ascii_hexdigit, either case). ENiGMA: core/ansi_escape_parser.js of
// NuSkooler/enigma-bbs, line 175 (/%([A-Z]{2})([0-9]{1,2})?.../), blanked by
// core/art.js, line 310 (mciReplaceChar ' '). WWIV: common/output.cpp of
// wwivbbs/wwiv, lines 389-390 (a digit, then pipecode_int of at most two
// digits: one is enough), 397 (|@ |{ |[) and 410 (|#). Mystic 1.10:
// mystic/bbs_io.pas of FIDOSOFT/mysticbbs, TBBSIO.OutFile, lines 1329-1336
// (a bar and the next two characters to TBBSIO.ParseMCI, shown as text only
// when it answers false), and ParseMCI, lines 542-850 (a case for the first
// characters ! $ & 0 1 2 A B C D F H I K L M N O P Q R S T U V X [, false
// only for any other, and for "!" before a non-digit).
TEST(CodeForms, WarnsOfTheCodesOfEachPackageNamingIt) {
  struct Case {
    const char* name;
    CodeForm form;
    const char* text;
    std::optional<std::string> warning;
  };
  const std::string icyboard =
      ": IcyBoard takes @X or @x and two hexadecimal digits of either case for a colour and does "
      "not show it";
  const std::string wwiv_digit =
      ": WWIV takes a bar and one digit for a colour and does not show it";
  const std::string wwiv =
      ": WWIV takes it for one of its codes (|@ macros, |# colours, |[ cursor moves, |{ "
      "expressions) and does not show it";
  const std::string mystic =
      ": Mystic takes a bar and two characters for one of its display codes and does not show "
      "them";
  const std::string enigma =
      ": ENiGMA takes % and two capital letters in an art file for an MCI code and shows blanks "
      "for it";
  const Case cases[] = {
      {"IcyBoard's lower-case x", CodeForm::at_x, "see @x1F",
       "colour code '@x1F' at column 15" + icyboard},
      {"IcyBoard's lower-case digit", CodeForm::at_x, "@X0e!",
       "colour code '@X0e' at column 11" + icyboard},
      {"an @X code", CodeForm::at_x, "@X0E!", std::nullopt},
      {"no hexadecimal digits", CodeForm::at_x, "mail @xyz.org", std::nullopt},
      {"IcyBoard's codes in another form", CodeForm::ansi, "@x1f", std::nullopt},
      {"ENiGMA's MCI code", CodeForm::ansi, "50%OFF",
       "MCI code '%OF' in the text at column 13" + enigma},
      {"a per cent sign", CodeForm::ansi, "50% off, 100%", std::nullopt},
      {"ENiGMA's code in another form", CodeForm::pipe, "50%OFF", std::nullopt},
      {"WWIV's bar and one digit", CodeForm::pipe, "a |5 b",
       "pipe code '|5' in the text at column 13" + wwiv_digit},
      {"WWIV's bar and one digit at the end", CodeForm::pipe, "a |5",
       "pipe code '|5' in the text at column 13" + wwiv_digit},
      {"WWIV's macro", CodeForm::pipe, "hi |@N", "pipe code '|@' in the text at column 14" + wwiv},
      {"WWIV's heart colour", CodeForm::pipe, "|#5 hot",
       "pipe code '|#' in the text at column 11" + wwiv},
      {"WWIV's movement", CodeForm::pipe, "|[A", "pipe code '|[' in the text at column 11" + wwiv},
      {"WWIV's expression", CodeForm::pipe, "|{x}",
       "pipe code '|{' in the text at column 11" + wwiv},
      {"Mystic's clear screen", CodeForm::pipe, "Hi|CL",
       "pipe code '|CL' in the text at column 13" + mystic},
      {"Mystic's bar", CodeForm::pipe, "a |PI b",
       "pipe code '|PI' in the text at column 13" + mystic},
      {"Mystic's first letter, any second", CodeForm::pipe, "A|B C",
       "pipe code '|B ' in the text at column 12" + mystic},
      {"Mystic's screen place", CodeForm::pipe, "|!3",
       "pipe code '|!3' in the text at column 11" + mystic},
      {"after @X00, written as nothing", CodeForm::pipe, "Hi |@X00CL",
       "pipe code '|CL' in the text at column 14" + mystic},
      {"no package's code", CodeForm::pipe, "a|b |! |Ex | |", std::nullopt},
      {"text for all of them", CodeForm::pipe, "this|that, |!x, |ZZ, |e, |", std::nullopt},
      {"the pipe form's own", CodeForm::pipe, "50|50", std::nullopt},
      {"pipe codes in another form", CodeForm::at_x, "|CL |5 |@N", std::nullopt},
      {"nothing in the Ctrl-A form", CodeForm::ctrl_a, "@x1f 50%OFF |CL |5", std::nullopt},
      {"nothing in plain text", CodeForm::none, "@x1f 50%OFF |CL |5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(package_code_warning(c.form, c.text, HighBytes::escaped), c.warning);
  }
}

TEST(CodeForms, Utf8TurnsCp437sOwnBytesIntoTheirCharacters) {
  // C4h box horizontal, 81h u with diaeresis, FEh black square; codes first.
  const std::string line = "@X0E\xc4\x81 |@X1F\xfe";
  EXPECT_EQ(translated({CodeForm::at_x, TextEncoding::utf8}, line), "@X0E\u2500\u00fc |@X1F\u25a0");
  EXPECT_EQ(translated({CodeForm::ansi, TextEncoding::utf8}, line),
            "\x1b[0;1;33;40m\u2500\u00fc |\x1b[0;1;37;44m\u25a0");
  EXPECT_EQ(translated({CodeForm::none, TextEncoding::cp437}, line), "\xc4\x81 |\xfe");
}

TEST(CodeForms, TheFileEndsInTheNormalColours) {
  const auto last_line = [](CodeForm form, std::string_view text) {
    std::string out;
    BulletinTranslator({form}).append_last_line(text, out);
    return out;
  };
  EXPECT_EQ(last_line(CodeForm::at_x, "DOOR /N"), "DOOR /N");
  EXPECT_EQ(last_line(CodeForm::none, "DOOR /N"), "DOOR /N");
  EXPECT_EQ(last_line(CodeForm::ansi, "DOOR /N"), "DOOR /N\x1b[0m");
  // The foreground and the background: |07 alone leaves an occasion line's
  // own background code in force past the file's end.
  EXPECT_EQ(last_line(CodeForm::pipe, "DOOR /N"), "DOOR /N|07|16");
  EXPECT_EQ(last_line(CodeForm::pipe, "|20red"), "|20red|07|16");
  EXPECT_EQ(last_line(CodeForm::ctrl_a, ""), "\x01N");
  EXPECT_EQ(last_line(CodeForm::ansi, "@X0E"), "\x1b[0;1;33;40m\x1b[0m");
}

TEST(CodeForms, OnlyTheAtXFormInCp437IsWrittenUnchanged) {
  EXPECT_TRUE(BulletinTranslator({}).unchanged());
  EXPECT_FALSE(BulletinTranslator({CodeForm::at_x, TextEncoding::utf8}).unchanged());
  EXPECT_FALSE(BulletinTranslator({CodeForm::none}).unchanged());
}

TEST(CodeForms, NamesOnTheCommandLine) {
  EXPECT_EQ(code_form_named("at-x"), CodeForm::at_x);
  EXPECT_EQ(code_form_named("ansi"), CodeForm::ansi);
  EXPECT_EQ(code_form_named("pipe"), CodeForm::pipe);
  EXPECT_EQ(code_form_named("ctrl-a"), CodeForm::ctrl_a);
  EXPECT_EQ(code_form_named("none"), CodeForm::none);
  EXPECT_EQ(code_form_named("ANSI"), std::nullopt);
  EXPECT_EQ(code_form_named(""), std::nullopt);
  EXPECT_EQ(text_encoding_named("cp437"), TextEncoding::cp437);
  EXPECT_EQ(text_encoding_named("utf-8"), TextEncoding::utf8);
  EXPECT_EQ(text_encoding_named("utf8"), std::nullopt);
}

}  // namespace
}  // namespace anscbbs
