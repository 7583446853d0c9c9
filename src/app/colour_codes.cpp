#include "app/colour_codes.h"

#include <optional>

#include "platform/terminal_sequences.h"

namespace anscbbs {

namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The PC palette numbers red and blue the other way round from ECMA-48 (PC 1 is
// blue, SGR 31 is red); both put the bright colours after the normal eight.
int ecma_colour(int pc_colour) {
  static constexpr int ecma_order[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (pc_colour & 8) | ecma_order[pc_colour % 8];
}

std::string colour_change(int background, int foreground) {
  return terminal_sequence::colours(ecma_colour(background), ecma_colour(foreground));
}

}  // namespace

void ColourCodeRenderer::feed(std::string_view block, std::string& out) {
  // A code or a CR LF cut by the block's end waits for the next block.
  std::string joined;
  if (!held_.empty()) {
    joined = held_ + std::string(block);
    held_.clear();
    block = joined;
  }
  std::size_t i = 0;
  while (i < block.size()) {
    const std::string_view rest = block.substr(i);
    if (rest.starts_with("@X")) {
      if (rest.size() < 4) break;
      const auto background = hex_digit(rest[2]);
      const auto foreground = hex_digit(rest[3]);
      if (background && foreground) {
        if (colours_ == Colours::shown) {
          current_ = colour_change(*background, *foreground);
          current_shown_ = false;
        }
        i += 4;
        continue;
      }
    } else if (rest == "@" || rest == "\r") {
      break;
    }
    const bool crlf = rest.starts_with("\r\n");
    if (crlf || rest.front() == '\n') {
      if (coloured_) out += terminal_sequence::reset_colours;
      coloured_ = current_shown_ = false;
      out += '\n';
      i += crlf ? 2 : 1;
      continue;
    }
    if (!current_shown_ && !current_.empty()) {
      out += current_;
      coloured_ = current_shown_ = true;
    }
    out += rest.front();
    ++i;
  }
  held_ = std::string(block.substr(i));
}

void ColourCodeRenderer::finish(std::string& out) {
  // What was held is text: a code or a line end it might have begun never came.
  const std::string held = std::move(held_);
  held_.clear();
  for (const char c : held) {
    if (!current_shown_ && !current_.empty()) {
      out += current_;
      coloured_ = current_shown_ = true;
    }
    out += c;
  }
  if (coloured_) out += terminal_sequence::reset_colours;
  coloured_ = false;
}

}  // namespace anscbbs
