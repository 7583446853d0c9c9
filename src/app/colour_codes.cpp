#include "app/colour_codes.h"

#include "platform/pc_colours.h"
#include "platform/terminal/terminal_sequences.h"

namespace anscbbs {

namespace {

constexpr char escape = '\x1b';
constexpr char ctrl_a = '\x01';

std::string colour_change(unsigned char attribute) {
  return terminal_sequence::colours(ecma_colour(attribute >> 4), ecma_colour(attribute & 0x0F));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The attribute after the SGR parameters of ESC [ parameters m.
unsigned char after_sgr(std::string_view parameters, unsigned char attribute) {
  int foreground = attribute & 0x0F;
  int background = attribute >> 4;
  std::size_t i = 0;
  for (;;) {
    const std::size_t end = std::min(parameters.find(';', i), parameters.size());
    int number = 0;
    for (std::size_t j = i; j < end; ++j) {
      if (!is_digit(parameters[j])) {
        number = -1;  // not a parameter of colour
        break;
      }
      number = std::min(number * 10 + (parameters[j] - '0'), 1000);
    }
    if (number == 0) {
      foreground = 7;
      background = 0;
    } else if (number == 1) {
      foreground |= 8;
    } else if (number == 5) {
      background |= 8;
    } else if (number == 22) {
      foreground &= 7;
    } else if (number == 25) {
      background &= 7;
    } else if (number >= 30 && number <= 37) {
      foreground = (foreground & 8) | ecma_order[number - 30];
    } else if (number == 39) {
      foreground = (foreground & 8) | 7;
    } else if (number >= 40 && number <= 47) {
      background = (background & 8) | ecma_order[number - 40];
    } else if (number == 49) {
      background &= 8;
    }
    if (end == parameters.size()) break;
    i = end + 1;
  }
  return static_cast<unsigned char>(background << 4 | foreground);
}

}  // namespace

ColourCodeRenderer::Reading ColourCodeRenderer::read(std::string_view rest) const {
  using Kind = Reading::Kind;
  const unsigned char now = attribute_or_normal();
  switch (form_) {
    case CodeForm::at_x:
      if (rest[0] != '@') break;
      if (rest.size() < 4) {
        return {rest.size() == 1 || rest[1] == 'X' ? Kind::more_needed : Kind::text};
      }
      if (const auto attribute = attribute_code_at(rest)) return {Kind::code, 4, attribute};
      break;
    case CodeForm::ansi: {
      if (rest[0] != escape) break;
      if (rest.size() < 2) return {Kind::more_needed};
      if (rest[1] != '[') break;
      // ESC [, parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, a final byte 40h-7Eh.
      std::size_t i = 2;
      while (i < rest.size() && rest[i] >= 0x30 && rest[i] <= 0x3F) ++i;
      const std::size_t parameters_end = i;
      while (i < rest.size() && rest[i] >= 0x20 && rest[i] <= 0x2F) ++i;
      if (i >= longest_escape_sequence) break;
      if (i == rest.size()) return {Kind::more_needed};
      if (rest[i] < 0x40 || rest[i] > 0x7E) break;
      if (rest[i] == 'm' && parameters_end == i) {
        return {Kind::code, i + 1, after_sgr(rest.substr(2, i - 2), now)};
      }
      return {Kind::code, i + 1};
    }
    case CodeForm::pipe: {
      if (rest[0] != '|') break;
      if (rest.size() < 3) {
        return {rest.size() == 1 || is_digit(rest[1]) ? Kind::more_needed : Kind::text};
      }
      if (!is_digit(rest[1]) || !is_digit(rest[2])) break;
      const int number = (rest[1] - '0') * 10 + (rest[2] - '0');
      if (number < 16) return {Kind::code, 3, static_cast<unsigned char>((now & 0xF0) | number)};
      if (number < 32) {
        return {Kind::code, 3, static_cast<unsigned char>((number - 16) << 4 | (now & 0x0F))};
      }
      break;
    }
    case CodeForm::ctrl_a: {
      // Synchronet's background digits are in ECMA-48's order (ecma_order);
      // its foreground letters are code_forms.h's.
      if (rest[0] != ctrl_a) break;
      if (rest.size() < 2) return {Kind::more_needed};
      const char operand =
          rest[1] >= 'a' && rest[1] <= 'z' ? static_cast<char>(rest[1] - 32) : rest[1];
      int attribute = now;
      if (const auto letter = ctrl_a_letters.find(operand); letter != std::string_view::npos) {
        attribute = (now & 0xF8) | static_cast<int>(letter);
      } else if (operand >= '0' && operand <= '7') {
        attribute = (now & 0x8F) | ecma_order[operand - '0'] << 4;
      } else if (operand == 'H') {
        attribute = now | 0x08;
      } else if (operand == 'I') {
        attribute = now | 0x80;
      } else if (operand == 'N') {
        attribute = 0x07;
      } else if (operand == 'A') {
        return {Kind::code, 2, std::nullopt, true};
      } else {
        return {Kind::code, 2};
      }
      return {Kind::code, 2, static_cast<unsigned char>(attribute)};
    }
    case CodeForm::none:
      break;
  }
  return {Kind::text};
}

void ColourCodeRenderer::show_current(std::string& out) {
  if (!current_shown_ && !current_.empty()) {
    out += current_;
    coloured_ = current_shown_ = true;
  }
}

void ColourCodeRenderer::feed(std::string_view block, std::string& out) {
  // A code or a CR LF cut by the block's end waits for the next block.
  std::string joined;
  if (!held_.empty()) {
    joined = held_ + std::string(block);
    held_.clear();
    block = joined;
  }
  held_ = std::string(block.substr(show(block, false, out)));
}

void ColourCodeRenderer::finish(std::string& out) {
  // What was held is shown as it is: a code it might have begun never came.
  const std::string held = std::move(held_);
  held_.clear();
  show(held, true, out);
  if (coloured_) out += terminal_sequence::reset_colours;
  coloured_ = false;
}

std::size_t ColourCodeRenderer::show(std::string_view text, bool at_end, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    const Reading reading = read(rest);
    if (reading.kind == Reading::Kind::more_needed && !at_end) break;
    if (reading.kind == Reading::Kind::code) {
      if (reading.attribute) {
        attribute_ = reading.attribute;
        if (colours_ == Colours::shown) {
          current_ = colour_change(*attribute_);
          current_shown_ = false;
        }
      }
      if (reading.ctrl_a_byte) {
        show_current(out);
        out += ctrl_a;
      }
      i += reading.length;
      continue;
    }
    if (rest == "\r" && !at_end) break;
    const bool crlf = rest.starts_with("\r\n");
    if (crlf || rest.front() == '\n') {
      if (coloured_) out += terminal_sequence::reset_colours;
      coloured_ = current_shown_ = false;
      out += '\n';
      i += crlf ? 2 : 1;
      continue;
    }
    show_current(out);
    out += rest.front();
    ++i;
  }
  return i;
}

}  // namespace anscbbs
