#include "bulletin/selection.h"

namespace anscbbs {

namespace {

// Each line is stored as its length in two bytes, low byte first, then its bytes.
constexpr std::size_t length_size = 2;

std::size_t stored_length(const char* at) {
  return static_cast<std::size_t>(static_cast<unsigned char>(at[0])) |
         static_cast<std::size_t>(static_cast<unsigned char>(at[1])) << 8;
}

}  // namespace

std::optional<std::string> select_occasion_line(std::string_view line, std::string_view todays_key,
                                                int weekday_index) {
  if (!TodaysSelection(todays_key, weekday_index).selects(line)) return std::nullopt;
  std::string selected(line);
  if (selected.size() >= 10 && selected[9] == '7') selected[9] = '0';
  return selected;
}

TodaysSelection::TodaysSelection(std::string_view todays_key, int weekday_index)
    : weekday_index_(weekday_index) {
  // A key of any other length can never equal four columns.
  if (todays_key.size() == sizeof key_) {
    std::memcpy(&key_, todays_key.data(), sizeof key_);
    key_valid_ = true;
  }
}

void SelectedLines::add(std::string_view line) {
  const std::size_t needed = length_size + line.size();
  if (chunks_.empty() || chunk_size - chunks_.back().used < needed) {
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(chunk_size), 0});
  }
  Chunk& chunk = chunks_.back();
  char* at = chunk.bytes.get() + chunk.used;
  at[0] = static_cast<char>(line.size() & 0xFF);
  at[1] = static_cast<char>(line.size() >> 8);
  std::memcpy(at + length_size, line.data(), line.size());
  if (line.size() >= 10 && at[length_size + 9] == '7') at[length_size + 9] = '0';
  chunk.used += needed;
  ++count_;
}

SelectedLines::const_iterator SelectedLines::begin() const {
  return chunks_.empty() ? end() : const_iterator(this, 0, 0);
}

SelectedLines::const_iterator SelectedLines::end() const {
  return chunks_.empty() ? const_iterator(this, 0, 0)
                         : const_iterator(this, chunks_.size() - 1, chunks_.back().used);
}

std::string_view SelectedLines::const_iterator::operator*() const {
  const char* at = lines_->chunks_[chunk_].bytes.get() + offset_;
  return {at + length_size, stored_length(at)};
}

SelectedLines::const_iterator& SelectedLines::const_iterator::operator++() {
  const Chunk& chunk = lines_->chunks_[chunk_];
  offset_ += length_size + stored_length(chunk.bytes.get() + offset_);
  if (offset_ == chunk.used && chunk_ + 1 < lines_->chunks_.size()) {
    ++chunk_;
    offset_ = 0;
  }
  return *this;
}

bool OccasionFileSelection::feed(std::string_view block) {
  // Lines whose columns 2-5 are not today's key are passed over unseen.
  return cutter_.feed_keyed(block, key_, [this](std::string_view line) {
    if (today_.selects(line)) selected_.add(line);
  });
}

void OccasionFileSelection::finish() {
  cutter_.finish([this](std::string_view line) {
    if (today_.selects(line)) selected_.add(line);
  });
}

}  // namespace anscbbs
