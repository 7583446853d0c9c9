/*
 * Packs each line behind its length in the newest chunk and reads the lines back by hopping from
 * length to length, with a chunk's used count telling the iterator when to move on.
 */
#include "bulletin/reading/packed_lines.h"

#include <cstring>
#include <span>

namespace anscbbs {

namespace {

// Each line is stored as its length in two bytes, low byte first, then its bytes.
constexpr std::size_t length_size = 2;

// The unsigned char casts keep a byte of 80h or more from being sign-extended; 2Ch 01h gives 44 +
// 256 = 300.
std::size_t stored_length(const char* at) {
  return static_cast<std::size_t>(static_cast<unsigned char>(at[0])) |
         static_cast<std::size_t>(static_cast<unsigned char>(at[1])) << 8;
}

}  // namespace

void PackedLines::add(std::string_view line) {
  const std::size_t needed = length_size + line.size();
  // A line never spans two chunks: one that does not fit leaves the chunk's tail unused.
  if (chunks_.empty() || chunk_size - chunks_.back().used < needed) {
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(chunk_size), 0});
  }
  Chunk& chunk = chunks_.back();
  char* at = chunk.bytes.get() + chunk.used;
  at[0] = static_cast<char>(line.size() & 0xFF);
  at[1] = static_cast<char>(line.size() >> 8);
  std::memcpy(at + length_size, line.data(), line.size());
  // Works on the copy, so the caller's bytes stay as they were.
  occasion_line::store_mark(std::span(at + length_size, line.size()));
  chunk.used += needed;
  ++count_;
}

PackedLines::const_iterator PackedLines::begin() const {
  return chunks_.empty() ? end() : const_iterator(this, 0, 0);
}

PackedLines::const_iterator PackedLines::end() const {
  return chunks_.empty() ? const_iterator(this, 0, 0)
                         : const_iterator(this, chunks_.size() - 1, chunks_.back().used);
}

std::string_view PackedLines::const_iterator::operator*() const {
  const char* at = lines_->chunks_[chunk_].bytes.get() + offset_;
  return {at + length_size, stored_length(at)};
}

PackedLines::const_iterator& PackedLines::const_iterator::operator++() {
  const Chunk& chunk = lines_->chunks_[chunk_];
  offset_ += length_size + stored_length(chunk.bytes.get() + offset_);
  // Past the last line the offset stays at the last chunk's used count, which makes it equal to
  // end().
  if (offset_ == chunk.used && chunk_ + 1 < lines_->chunks_.size()) {
    ++chunk_;
    offset_ = 0;
  }
  return *this;
}

}  // namespace anscbbs
