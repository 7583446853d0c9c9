/*
 * Tests how the bytes of an occasion file are cut into lines, whatever blocks they arrive in. The
 * helper feeds a cutter block by block and gathers the lines passed to its callback, so that a
 * case is a file and its expected lines. Other tests hold the cutter to its length limit, to
 * dropping 00h and to silence after the end mark, and WholeLinePlace to a position from which an
 * added line is read back.
 */
#include "bulletin/reading/occasion_line_cutter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/failure.h"
#include "platform/files/end_of_file_mark.h"

namespace anscbbs {
namespace {

// feed() returns false once the end mark is met; feeding then stops and finish() is left out.
// Otherwise finish() hands over a last line that has no line end. The block size must not be 0, or
// the loop would not advance.
std::vector<std::string> cut(std::string_view file, std::size_t block_size) {
  std::vector<std::string> lines;
  const auto on_line = [&](std::string_view line) { lines.emplace_back(line); };
  OccasionLineCutter cutter{Location{}};
  bool open = true;
  for (std::size_t at = 0; open && at < file.size(); at += block_size) {
    open = cutter.feed(file.substr(at, block_size), on_line);
  }
  if (open) cutter.finish(on_line);
  return lines;
}

using Lines = std::vector<std::string>;

// ADD's place for a whole line and the cutting agree: the line written
// there, over what follows, is read as one more line after the file's own.
TEST(OccasionLineCutter, AWholeLineAddedWhereAddPlacesItIsReadAsTheLastLine) {
  using namespace std::string_literals;
  const std::string files[] = {
      ""s,
      "a"s,
      "a\r"s,
      "a\n"s,
      "a\r\n"s,
      "a\r\n\0\0"s,
      "a\0"s,
      "\0"s,
      "a\r\0\n"s,
      "a\r\n\x1A"s,
      "a\r\x1A\x1A"s,
      "a\0\x1A\x1A"s,
      "a\r\n\0\x1A"s,
      "\x1A"s,
      "a\n\0\0\0\r"s,
  };
  for (const std::string& file : files) {
    // PrintToString writes 00h and control bytes as escapes, which keeps the trace readable.
    SCOPED_TRACE(::testing::PrintToString(file));
    WholeLinePlace finder;
    finder.feed(file);
    const WholeLinePlace::Place place = finder.place("local.dat");
    const std::string line = (place.needs_line_end ? "\r\n" : "") + "NEW\r\n"s;
    std::string added = file;
    // Acts like writing into the file at that position: the line covers what is there and extends
    // the file if it is longer. At position 3 of a 4-byte file, "NEW\r\n" replaces 1 byte and adds
    // 4. The position must not lie past the end, or the subtraction would wrap.
    added.replace(place.position, std::min(line.size(), file.size() - place.position), line);
    Lines expected = cut(file, 64);
    expected.push_back("NEW");
    EXPECT_EQ(cut(added, 64), expected);
  }
}

TEST(OccasionLineCutter, CutsFilesIntoLines) {
  struct Case {
    const char* label;
    std::string file;
    Lines lines;
  };
  // A line end at the end of the file opens no further line, so "one\r\ntwo\r\n" gives two. Files
  // that hold 00h are built with an explicit length, as the literal would otherwise end at the
  // first of them.
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"LF alone", "one\ntwo\n", {"one", "two"}},
      {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"last line without end", "a\r\nlast", {"a", "last"}},
      {"00h dropped", std::string("a\0b\r\n\0\r\n", 8), {"ab", ""}},
      {"00h between CR and LF", std::string("a\r\0\nb", 5), {"a", "b"}},
      {"1Ah mid-file", "a\r\nb\x1A\r\nhidden\r\n", {"a", "b"}},
      {"1Ah at a line start",
       "a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"1Ah first",
       "\x1A"
       "a\r\n",
       {}},
      {"empty file", "", {}},
      {"blanks and tabs kept", "  a\t, \"q\"  \r\n", {"  a\t, \"q\"  "}},
      {"high bytes kept", "\xff\x80\r\n", {"\xff\x80"}},
  };
  for (const Case& c : cases) {
    // The small blocks part a CR from its LF, so the cutter has to remember the CR across feeds or
    // it would give an extra empty line.
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.label) + ", blocks of " + std::to_string(block));
      EXPECT_EQ(cut(c.file, block), c.lines);
    }
  }
}

TEST(OccasionLineCutter, LineLimitIsAFailure) {
  const std::string longest(max_line_length, 'x');
  EXPECT_EQ(cut(longest + "\r\nb", 1000), (Lines{longest, "b"}));
  // The limit itself is allowed; one character more throws, even with no line end after it.
  EXPECT_THROW(cut(longest + "x", 1000), Failure);
  // 00h bytes are not part of the line and do not count.
  EXPECT_EQ(cut(longest + std::string(5, '\0'), 1000), (Lines{longest}));
}

// Long runs of 00h, in the middle of a line, after a CR and between lines,
// in blocks small and large: each line keeps its other bytes in order, and
// only those count towards its length.
TEST(OccasionLineCutter, LongRunsOfNulBytesAreDroppedWholeInAnyBlocks) {
  const std::string nuls(10'000, '\0');
  // The run between "e\r" and "\nf" must not turn one line end into two: the only empty line
  // expected comes from the later pair of CR LF.
  const std::string file = "ab" + nuls + "cd" + nuls + "e\r" + nuls + "\nf" + nuls + "\r\n" + nuls +
                           "\r\n" + std::string(max_line_length, 'x') + nuls + "\n" + nuls + "g" +
                           nuls;
  const Lines lines = {"abcde", "f", "", std::string(max_line_length, 'x'), "g"};
  for (std::size_t block : {std::size_t{7}, std::size_t{4096}, std::size_t{65536}, file.size()}) {
    SCOPED_TRACE("blocks of " + std::to_string(block));
    EXPECT_EQ(cut(file, block), lines);
  }
  std::string too_long;
  // Counting from 0 up to and including the limit gives one 'x' too many, each followed by two
  // 00h, so the line is over by its kept bytes alone.
  for (std::size_t i = 0; i <= max_line_length; ++i) too_long += std::string("x\0\0", 3);
  EXPECT_THROW(cut(too_long + "\r\n", 65536), Failure);
  // A file of 00h alone has no line, not even an empty one at finish().
  EXPECT_EQ(cut(nuls + nuls + nuls, 4096), Lines{});
}

TEST(OccasionLineCutter, NothingIsLookedAtAfterTheEndMark) {
  OccasionLineCutter cutter{Location{}};
  Lines lines;
  const auto on_line = [&](std::string_view line) { lines.emplace_back(line); };
  EXPECT_TRUE(cutter.feed("a\r\nb", on_line));
  // "c" stands before the mark and still joins the "b" of the block before.
  EXPECT_FALSE(
      cutter.feed("c\x1A"
                  "d\r\n",
                  on_line));
  // The refusal lasts: later blocks and finish() add no line.
  EXPECT_FALSE(cutter.feed("e\r\n", on_line));
  cutter.finish(on_line);
  EXPECT_EQ(lines, (Lines{"a", "bc"}));
}

}  // namespace
}  // namespace anscbbs
