#include "platform/utf8_reader.h"

#include "platform/cp437.h"

namespace anscbbs {

namespace {

constexpr char unknown = '?';

// The length of the character a lead byte begins; 0 for a byte that begins none.
std::size_t character_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void Utf8ToCp437::feed(std::string_view block, std::string& out) {
  std::string joined;
  if (!held_.empty()) {
    joined = held_ + std::string(block);
    held_.clear();
    block = joined;
  }
  std::size_t i = 0;
  while (i < block.size()) {
    const std::size_t length = character_length(static_cast<unsigned char>(block[i]));
    if (length == 1) {
      out += block[i++];
      continue;
    }
    if (length == 0) {
      out += unknown;
      ++i;
      continue;
    }
    std::size_t have = 1;
    while (have < length && i + have < block.size() && continuation(block[i + have])) ++have;
    if (have < length && i + have == block.size()) break;  // the rest comes with the next block
    if (have < length) {
      out += unknown;  // a character cut short: its bytes so far are one "?"
      i += have;
      continue;
    }
    const auto byte = cp437::from_utf8(block.substr(i, length));
    out += byte ? static_cast<char>(*byte) : unknown;
    i += length;
  }
  held_ = std::string(block.substr(i));
}

void Utf8ToCp437::finish(std::string& out) {
  if (!held_.empty()) out += unknown;
  held_.clear();
}

}  // namespace anscbbs
