// The fast reading of occasion files held to a plain model of the rules,
// written out here byte by byte without the code under test: every way of
// scanning bytes, the keyed cutting that leaves most lines unseen, the
// selection by key and weekday mark, and the packed store of selected lines.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bulletin/occasion_line_format.h"
#include "bulletin/reading/line_scanners.h"
#include "bulletin/reading/occasion_file_pass.h"
#include "bulletin/reading/occasion_line_cutter.h"
#include "bulletin/reading/packed_lines.h"
#include "platform/failure.h"

namespace anscbbs {
namespace {

using Lines = std::vector<std::string>;
constexpr std::size_t limit = max_line_length;

// The rules for cutting, one byte at a time; nothing when a line is too long.
std::optional<Lines> model_lines(std::string_view file) {
  Lines lines;
  std::string line;
  bool after_cr = false;
  for (char c : file) {
    if (c == '\0') continue;
    if (c == '\x1A') break;
    const bool lf_of_crlf = c == '\n' && after_cr;
    after_cr = c == '\r';
    if (lf_of_crlf) continue;
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      if (line.size() == limit) return std::nullopt;
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The selection rules in their order, for one line: the four characters from
// column 2 against the key, then the mark in column 10 (index 9) against the
// weekday index (0 = Saturday). Returns the line as the selection keeps it.
std::optional<std::string> model_select(std::string line, std::string_view key, int weekday) {
  if (line.size() < 5) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i) {
    if (line[1 + i] != key[i]) return std::nullopt;
  }
  const bool has_mark = line.size() >= 10;
  const char mark = has_mark ? line[9] : '\0';
  if (has_mark && (mark == ' ' || mark == 'C')) return line;
  if (has_mark && mark == '7') line[9] = '0';
  // A digit's value after that change; 0 for any other character and for none.
  const char now = has_mark ? line[9] : '\0';
  const int value = now >= '0' && now <= '9' ? now - '0' : 0;
  if (value == weekday && mark != 'C') return line;
  return std::nullopt;
}

std::optional<Lines> model_selection(std::string_view file, std::string_view key, int weekday) {
  const auto lines = model_lines(file);
  if (!lines) return std::nullopt;
  Lines selected;
  for (const std::string& line : *lines) {
    if (auto kept = model_select(line, key, weekday)) selected.push_back(*kept);
  }
  return selected;
}

// The file fed in blocks of the given sizes, taken in turn.
std::optional<Lines> fast_selection(std::string_view file, std::string_view key, int weekday,
                                    const std::vector<std::size_t>& block_sizes) {
  OccasionFilePass selection(key, weekday, Location{});
  try {
    bool open = true;
    std::size_t turn = 0;
    for (std::size_t at = 0; open && at < file.size(); ++turn) {
      const std::size_t size = block_sizes[turn % block_sizes.size()];
      open = selection.feed(file.substr(at, size));
      at += size;
    }
    if (open) selection.finish();
  } catch (const Failure&) {
    return std::nullopt;
  }
  return Lines(selection.selected().begin(), selection.selected().end());
}

std::optional<Lines> cut_lines(std::string_view file, const std::vector<std::size_t>& block_sizes) {
  OccasionLineCutter cutter{Location{}};
  Lines lines;
  const auto on_line = [&](std::string_view line) { lines.emplace_back(line); };
  try {
    bool open = true;
    std::size_t turn = 0;
    for (std::size_t at = 0; open && at < file.size(); ++turn) {
      const std::size_t size = block_sizes[turn % block_sizes.size()];
      open = cutter.feed(file.substr(at, size), on_line);
      at += size;
    }
    if (open) cutter.finish(on_line);
  } catch (const Failure&) {
    return std::nullopt;
  }
  return lines;
}

// Files made of the pieces that matter: line ends of every kind, 00h, 1Ah,
// today's key where columns 2-5 stand and elsewhere, weekday marks.
std::string random_file(std::mt19937& random, std::size_t pieces) {
  using namespace std::string_literals;
  static const std::string parts[] = {
      "\r"s,    "\n"s,  "\r\n"s, "\n\r"s, "\0"s, "\x1A"s, "B0305"s,  "S0305"s,          "B0306"s,
      "x0305"s, " "s,   "7"s,    "C"s,    "2"s,  "    "s, "1990"s,   "text"s,           "0305"s,
      "05"s,    "B03"s, "\r\0"s, "\t8"s,  "0"s,  "c"s,    "B0305 "s, "S0305    7Party"s};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(parts) - 1);
  std::string file;
  for (std::size_t i = 0; i < pieces; ++i) file += parts[pick(random)];
  // Mostly no end mark, so that the keyed cutting is used on most blocks.
  if (random() % 4 != 0) std::erase(file, '\x1A');
  if (random() % 3 != 0) std::erase(file, '\0');
  return file;
}

TEST(OccasionReading, KeyedSelectionAgreesWithTheRulesOnRandomFiles) {
  std::mt19937 random(7);
  const std::vector<std::vector<std::size_t>> splits = {{1},  {2, 3},   {5},   {7, 1, 13},
                                                        {64}, {100, 1}, {4096}};
  for (int round = 0; round < 3000; ++round) {
    const std::string file = random_file(random, random() % 120);
    const int weekday = static_cast<int>(random() % 7);
    const auto expected = model_selection(file, "0305", weekday);
    for (const auto& split : splits) {
      SCOPED_TRACE("round " + std::to_string(round) + ", first block " + std::to_string(split[0]));
      ASSERT_EQ(fast_selection(file, "0305", weekday, split), expected);
      ASSERT_EQ(cut_lines(file, split), model_lines(file));
    }
  }
}

TEST(OccasionReading, LongLinesInLargeBlocks) {
  // Lines at and over the limit, between short ones, with 00h bytes that do
  // not count, cut in blocks as a bulletin run reads them.
  struct Case {
    const char* label;
    std::string file;
  };
  const std::string longest(limit, 'x');
  const std::string line_of_key = "B0305     Ann\r\n";
  const Case cases[] = {
      {"longest line", line_of_key + longest + "\r\n" + line_of_key},
      {"one over", line_of_key + longest + "x\r\n" + line_of_key},
      {"one over, CR alone", line_of_key + longest + "x\r" + line_of_key},
      {"one over at the end", line_of_key + longest + "x"},
      {"longest at the end", line_of_key + longest},
      {"00h inside does not count",
       line_of_key + longest.substr(1) + std::string(3, '\0') + "x\r\n" + line_of_key},
      {"00h makes no line end", line_of_key + longest + std::string(1, '\0') + "x\n"},
      {"after the end mark it does not matter", line_of_key + "\x1A" + longest + longest + "\r\n"},
      {"two longest lines back to back", longest + "\n" + longest + "\n" + line_of_key},
      {"LF CR between longest lines", longest + "\n\r" + longest + "\r\n" + line_of_key},
      {"a line of the key, longest", "B0305     " + longest.substr(10) + "\r\n"},
      {"a line of the key, one over", "B0305     " + longest.substr(9) + "\r\n"},
  };
  for (const Case& c : cases) {
    for (std::size_t block : {std::size_t{65536}, std::size_t{40000}, std::size_t{32767},
                              std::size_t{1000}, std::size_t{7}}) {
      SCOPED_TRACE(std::string(c.label) + ", blocks of " + std::to_string(block));
      EXPECT_EQ(fast_selection(c.file, "0305", 3, {block}), model_selection(c.file, "0305", 3));
      EXPECT_EQ(cut_lines(c.file, {block}), model_lines(c.file));
    }
  }
}

// The non-empty lines after a CR or LF in [from, complete - 1) with "05" in columns 4-5.
std::vector<std::pair<std::size_t, std::size_t>> model_key_lines(const std::string& bytes,
                                                                 std::size_t from,
                                                                 std::size_t complete) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (std::size_t at = from; at + 1 < complete; ++at) {
    if (bytes[at] != '\r' && bytes[at] != '\n') continue;
    if (at + 5 >= bytes.size() || bytes[at + 4] != '0' || bytes[at + 5] != '5') continue;
    std::size_t end = at + 1;
    while (bytes[end] != '\r' && bytes[end] != '\n') ++end;
    if (end != at + 1) lines.emplace_back(at + 1, end);
  }
  return lines;
}

TEST(OccasionReading, EveryScannerFindsWhatTheBytesHold) {
  const std::vector<LineScanner> scanners = line_scanners();
  ASSERT_FALSE(scanners.empty());
  std::mt19937 random(11);
  for (int round = 0; round < 4000; ++round) {
    // Mostly plain text, so that the wide steps of each scanner are taken;
    // now and then dense with line ends and the key's characters.
    const std::size_t size = random() % 400;
    const bool dense = round % 3 == 0;
    const std::string alphabet =
        dense ? std::string("05\r\nB3 ") : std::string("abcdefgh 05\r\n\x1A", 14) + '\0';
    // Some rounds start from 00h alone, for the scans that skip or drop it.
    std::string bytes(size, round % 6 == 4 ? '\0' : 'a');
    const std::size_t specials = dense ? size : random() % 8;
    for (std::size_t i = 0; i < specials && size > 0; ++i) {
      bytes[random() % size] = alphabet[random() % alphabet.size()];
    }
    const char* const data = bytes.data();
    const std::size_t from = size ? random() % size : 0;
    const std::size_t to = from + (size - from ? random() % (size - from + 1) : 0);
    const char* const first = data + from;
    const char* const last = data + to;

    const char* line_byte = first;
    while (line_byte != last && *line_byte != '\r' && *line_byte != '\n' && *line_byte != '\0' &&
           *line_byte != '\x1A') {
      ++line_byte;
    }
    bool free = true;
    for (const char* at = first; at != last; ++at) free = free && *at != '\0' && *at != '\x1A';
    const char* line_end_or_mark = first;
    while (line_end_or_mark != last && *line_end_or_mark != '\r' && *line_end_or_mark != '\n' &&
           *line_end_or_mark != '\x1A') {
      ++line_end_or_mark;
    }
    const char* not_nul = first;
    while (not_nul != last && *not_nul == '\0') ++not_nul;
    std::string without_nuls(first, last);
    std::erase(without_nuls, '\0');

    // The key lines need a stretch without 00h and 1Ah that ends after a line end.
    std::string plain = bytes;
    std::erase(plain, '\0');
    std::erase(plain, '\x1A');
    std::size_t complete = plain.size();
    while (complete > 0 && plain[complete - 1] != '\r' && plain[complete - 1] != '\n') --complete;
    const std::size_t start = complete ? random() % complete : 0;
    const auto expected_lines = model_key_lines(plain, start, complete);

    for (const LineScanner& scanner : scanners) {
      SCOPED_TRACE(std::string(scanner.name) + ", round " + std::to_string(round));
      ASSERT_EQ(scanner.find_line_byte(first, last), line_byte);
      ASSERT_EQ(scanner.free_of_marks(first, last), free);
      ASSERT_EQ(scanner.find_line_end_or_mark(first, last), line_end_or_mark);
      ASSERT_EQ(scanner.skip_nuls(first, last), not_nul);
      std::string copy(static_cast<std::size_t>(last - first), '?');
      const char* const copy_end = scanner.copy_without_nuls(first, last, copy.data());
      ASSERT_EQ(std::string_view(copy.data(), static_cast<std::size_t>(copy_end - copy.data())),
                without_nuls);
      if (complete == 0) continue;
      // Little room, so that the search is taken up again where it stopped.
      std::vector<std::pair<std::size_t, std::size_t>> found_lines;
      const char* from_here = plain.data() + start;
      const char* const complete_at = plain.data() + complete;
      for (int calls = 0; from_here != complete_at - 1; ++calls) {
        ASSERT_LT(calls, 1000);
        LineSpan spans[3];
        const KeyLinesFound found = scanner.find_key_lines(
            {from_here, complete_at, plain.data() + plain.size(), '0', '5'}, std::span(spans));
        for (std::size_t i = 0; i < found.count; ++i) {
          found_lines.emplace_back(spans[i].start - plain.data(), spans[i].end - plain.data());
        }
        from_here = found.next;
      }
      ASSERT_EQ(found_lines, expected_lines);
    }
  }
}

TEST(OccasionReading, SelectedLinesKeepOrderBytesAndTheSevenAsZero) {
  // Lines long enough to fill several chunks, and the smallest ones.
  Lines added = {"B0305",
                 "S0305    7Party",
                 "S0305    Cmore",
                 std::string(limit, 'y'),
                 "",
                 std::string("B0305 \0\xff", 8),
                 std::string(limit - 1, 'z'),
                 std::string(limit, 'w'),
                 "B0305    7"};
  for (int i = 0; i < 300; ++i) added.push_back("B0305     line " + std::to_string(i));
  PackedLines lines;
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines.begin(), lines.end());
  for (const std::string& line : added) lines.add(line);

  Lines expected = added;
  for (std::string& line : expected) {
    if (line.size() >= 10 && line[9] == '7') line[9] = '0';
  }
  EXPECT_EQ(lines.size(), expected.size());
  EXPECT_EQ(Lines(lines.begin(), lines.end()), expected);
}

}  // namespace
}  // namespace anscbbs
