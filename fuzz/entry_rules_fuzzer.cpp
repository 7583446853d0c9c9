// Arbitrary bytes as a piped ADD entry and as the local.dat it is added to:
// the entry goes through the editor's rules (as bytes, and as UTF-8) and the
// line goes where reading the file stops, whatever blocks the bytes come in.
//
// Input: a 3-byte head, then the piped input, then local.dat's bytes.
//   0   the block size both are fed in (1 + value)
//   1-2 the piped input's length (little-endian)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "add/line_editor.h"
#include "add/piped_entry.h"
#include "invariant.h"
#include "platform/files/end_of_file_mark.h"

namespace {

using namespace anscbbs;
using fuzzing::check;

// The editor's rules for a piped line, written out byte by byte: the line
// ends at the first LF; printable bytes and 80h-FFh are typed while there is
// room; a Tab fills with blanks to the next multiple of 8 when the whole stop
// fits; everything else is dropped.
std::string expected_entry(std::string_view input) {
  std::string entry;
  for (const char c : input.substr(0, input.find('\n'))) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t') {
      const std::size_t stop = (entry.size() / 8 + 1) * 8;
      if (stop <= LineEditor::max_length) entry.resize(stop, ' ');
    } else if (byte >= 0x20 && byte != 0x7F && entry.size() < LineEditor::max_length) {
      entry += c;
    }
  }
  return entry;
}

void check_entry(std::string_view input, std::size_t block) {
  if (input.substr(0, input.find('\n')).size() >= PipedEntry::max_scanned) return;
  PipedEntry entry;
  for (std::size_t at = 0; at < input.size(); at += block) {
    if (entry.feed(input.substr(at, block))) break;
  }
  check(entry.text() == expected_entry(input), "the piped entry follows the editor's rules");
  check(entry.text().size() <= LineEditor::max_length, "at most 255 characters");
  check(std::ranges::none_of(entry.text(),
                             [](char c) {
                               const auto byte = static_cast<unsigned char>(c);
                               return byte < 0x20 || byte == 0x7F;
                             }),
        "no control byte is kept");
}

PipedEntry fed_in_utf8(std::string_view input, std::size_t block) {
  PipedEntry entry(CharacterSet::utf8);
  for (std::size_t at = 0; at < input.size(); at += block) {
    if (entry.feed(input.substr(at, block))) break;
  }
  return entry;
}

// In UTF-8 the blocks the bytes come in change nothing, a character split
// across them included; what is kept stays within the editor's rules, and
// what is left out is told in at most max_told lines and a count.
void check_utf8_entry(std::string_view input, std::size_t block) {
  if (input.substr(0, input.find('\n')).size() >= PipedEntry::max_scanned) return;
  const PipedEntry in_blocks = fed_in_utf8(input, block);
  const PipedEntry whole = fed_in_utf8(input, input.size() + 1);
  check(in_blocks.text() == whole.text(), "the blocks change no character");
  check(in_blocks.left_out() == whole.left_out(), "the blocks change nothing left out");
  check(in_blocks.text().size() <= LineEditor::max_length, "at most 255 characters");
  check(std::ranges::none_of(in_blocks.text(),
                             [](char c) {
                               const auto byte = static_cast<unsigned char>(c);
                               return byte < 0x20 || byte == 0x7F;
                             }),
        "no control byte is kept in UTF-8");
  check(in_blocks.left_out().size() <= PipedEntry::max_told + 1, "the left out told in few lines");
  // Plain ASCII is taken as it is in either character set.
  if (std::ranges::none_of(input, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    check(in_blocks.text() == expected_entry(input), "ASCII as without UTF-8");
    check(in_blocks.left_out().empty(), "nothing of ASCII left out");
  }
}

void check_place(std::string_view file, std::size_t block) {
  WholeLinePlace place;
  for (std::size_t at = 0; at < file.size(); at += block) place.feed(file.substr(at, block));
  const std::size_t mark = file.find(end_of_file_mark);
  const bool hidden = mark != std::string_view::npos &&
                      file.find_first_not_of(end_of_file_mark, mark) != std::string_view::npos;
  try {
    const WholeLinePlace::Place found = place.place("local.dat");
    check(!hidden, "an append behind hidden bytes is refused");
    const std::size_t expected = mark == std::string_view::npos ? file.size() : mark;
    check(found.position == expected, "the line goes where reading stops");
    // Reading drops 00h bytes, so the last byte before the place that is
    // not 00h tells whether the file ends a line.
    const std::size_t last = file.substr(0, expected).find_last_not_of('\0');
    const bool line_ended =
        last == std::string_view::npos || file[last] == '\r' || file[last] == '\n';
    check(found.needs_line_end == !line_ended, "a line end in front only where one is missing");
  } catch (const EndMarkHidesBytes& refusal) {
    check(hidden, "refused only when a mark hides bytes");
    check(refusal.offset() == mark, "the refusal names the first mark");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t head_size = 3;
  std::uint8_t head[head_size] = {};
  for (std::size_t i = 0; i < head_size && i < size; ++i) head[i] = data[i];
  const std::size_t body = size > head_size ? size - head_size : 0;
  const char* bytes = reinterpret_cast<const char*>(data) + (size - body);
  const std::size_t input_length = std::min(static_cast<std::size_t>(head[1] | head[2] << 8), body);
  const std::string_view input(bytes, input_length);
  const std::string_view local(bytes + input_length, body - input_length);
  const std::size_t block = 1 + head[0];

  check_entry(input, block);
  check_entry(input, input.size() + 1);
  check_utf8_entry(input, block);
  check_place(local, block);
  check_place(local, local.size() + 1);
  return 0;
}
