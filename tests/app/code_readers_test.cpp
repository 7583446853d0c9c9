#include <gtest/gtest.h>

#include <string>

#include "app/colour_codes.h"
#include "bulletin/code_forms.h"

namespace anscbbs {
namespace {

std::string render(CodeForm form, std::string_view text, std::size_t cut = std::string::npos) {
  ColourCodeRenderer renderer(Colours::shown, form);
  std::string out;
  cut = std::min(cut, text.size());
  renderer.feed(text.substr(0, cut), out);
  renderer.feed(text.substr(cut), out);
  renderer.finish(out);
  return out;
}

// What the "@X" reader shows of the same text with the attribute's code.
std::string as_at_x(unsigned char attribute, std::string_view text) {
  std::string code;
  append_attribute_code(CodeForm::at_x, attribute, code);
  return render(CodeForm::at_x, code + std::string(text));
}

TEST(CodeReaders, EveryFormsCodeForEveryAttributeShowsAsItsAtXCode) {
  for (const CodeForm form : {CodeForm::ansi, CodeForm::pipe, CodeForm::ctrl_a}) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      SCOPED_TRACE(std::to_string(static_cast<int>(form)) + " " + std::to_string(attribute));
      std::string text;
      // After another attribute, so that nothing of it may carry over.
      append_attribute_code(form, static_cast<unsigned char>(255 - attribute), text);
      text += "a";
      append_attribute_code(form, static_cast<unsigned char>(attribute), text);
      text += "x";
      const std::string expected = as_at_x(static_cast<unsigned char>(255 - attribute), "a") +
                                   as_at_x(static_cast<unsigned char>(attribute), "x");
      // Two renders of the at-x text each end with a reset; one render here.
      const std::string reset = "\x1b[0m";
      std::string joined = expected;
      joined.erase(joined.find(reset), reset.size());
      EXPECT_EQ(render(form, text), joined);
      for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        EXPECT_EQ(render(form, text, cut), joined) << "cut at " << cut;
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
      {CodeForm::ansi,
       "\x1b"
       "x \x1b[",
       "\x1b"
       "x \x1b["},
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
    const std::string expected = c.as_it_stands ? c.same_as : render(CodeForm::at_x, c.same_as);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(render(c.form, c.text, cut), expected) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace anscbbs
