#include "bulletin/code_forms.h"

#include "platform/pc_colours.h"
#include "platform/text/cp437.h"

namespace anscbbs {

namespace {

constexpr char ctrl_a = '\x01';

std::optional<int> upper_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

void append_two_digits(int number, std::string& out) {
  out += static_cast<char>('0' + number / 10);
  out += static_cast<char>('0' + number % 10);
}

// ESC [ 0 ; ... m: bold for a bright foreground and blink for a bright
// background, as DOS-era terminals and ANSI display files read them.
void append_sgr(int background, int foreground, std::string& out) {
  out += "\x1b[0;";
  if (foreground >= 8) out += "1;";
  if (background >= 8) out += "5;";
  out += '3';
  out += static_cast<char>('0' + ecma_order[foreground % 8]);
  out += ";4";
  out += static_cast<char>('0' + ecma_order[background % 8]);
  out += 'm';
}

// Foreground |00-|15, background |16-|23, and |24-|31 for the bright (or
// blinking) backgrounds 8-F.
void append_pipe(int background, int foreground, std::string& out) {
  out += '|';
  append_two_digits(foreground, out);
  out += '|';
  append_two_digits(16 + background, out);
}

// Ctrl-A N (normal: light grey on black, nothing bright or blinking), the
// foreground letter, Ctrl-A H for a bright one, the background digit (which
// numbers the colours as ECMA-48 does, ecma_order), and Ctrl-A I for a bright
// (blinking) background.
void append_ctrl_a(int background, int foreground, std::string& out) {
  const auto code = [&](char operand) {
    out += ctrl_a;
    out += operand;
  };
  code('N');
  code(ctrl_a_letters[static_cast<std::size_t>(foreground % 8)]);
  if (foreground >= 8) code('H');
  code(static_cast<char>('0' + ecma_order[background % 8]));
  if (background >= 8) code('I');
}

}  // namespace

std::optional<CodeForm> code_form_named(std::string_view name) {
  for (const CodeFormName& entry : code_form_names) {
    if (entry.name == name) return entry.form;
  }
  return std::nullopt;
}

std::optional<TextEncoding> text_encoding_named(std::string_view name) {
  for (const TextEncodingName& entry : text_encoding_names) {
    if (entry.name == name) return entry.encoding;
  }
  return std::nullopt;
}

std::optional<unsigned char> attribute_code_at(std::string_view text) {
  if (text.size() < 4 || text[0] != '@' || text[1] != 'X') return std::nullopt;
  const auto background = upper_hex_digit(text[2]);
  const auto foreground = upper_hex_digit(text[3]);
  if (!background || !foreground) return std::nullopt;
  return static_cast<unsigned char>(*background * 16 + *foreground);
}

void append_attribute_code(CodeForm form, unsigned char attribute, std::string& out) {
  const int background = attribute >> 4;
  const int foreground = attribute & 0x0F;
  switch (form) {
    case CodeForm::at_x: {
      static constexpr char hex[] = "0123456789ABCDEF";
      out += "@X";
      out += hex[background];
      out += hex[foreground];
      break;
    }
    case CodeForm::ansi:
      append_sgr(background, foreground, out);
      break;
    case CodeForm::pipe:
      append_pipe(background, foreground, out);
      break;
    case CodeForm::ctrl_a:
      append_ctrl_a(background, foreground, out);
      break;
    case CodeForm::none:
      break;
  }
}

std::string_view file_end_code(CodeForm form) {
  switch (form) {
    case CodeForm::ansi:
      return "\x1b[0m";
    case CodeForm::pipe:
      return "|07";
    case CodeForm::ctrl_a:
      return "\x01N";
    case CodeForm::at_x:
    case CodeForm::none:
      break;
  }
  return {};
}

void BulletinTranslator::append_codes(std::string_view text, std::string& out) const {
  if (form_.codes == CodeForm::at_x) {
    out += text;
    return;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t code = text.find_first_of(form_.codes == CodeForm::ctrl_a ? "@\x01" : "@", i);
    if (code == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, code - i));
    if (text[code] == ctrl_a) {
      // Ctrl-A A: "send an actual Ctrl-A character".
      out += ctrl_a;
      out += 'A';
      i = code + 1;
    } else if (const auto attribute = attribute_code_at(text.substr(code))) {
      append_attribute_code(form_.codes, *attribute, out);
      i = code + 4;
    } else {
      out += '@';
      i = code + 1;
    }
  }
}

void BulletinTranslator::append(std::string_view text, std::string& out) const {
  if (form_.encoding == TextEncoding::cp437) {
    append_codes(text, out);
    return;
  }
  std::string coded;
  append_codes(text, coded);
  cp437::append_utf8(coded, out);
}

void BulletinTranslator::append_last_line(std::string_view text, std::string& out) const {
  append(text, out);
  out += file_end_code(form_.codes);
}

}  // namespace anscbbs
