// Arbitrary bytes as the month file and local.dat, on any day, through the
// line cutter, the selection and the entry lines, and through whole bulletin
// runs on files held in memory, one of whose calls may fail.
//
// Input: a 10-byte head, then the month file's bytes, then local.dat's.
//   0-1 year (little-endian, 1 + value % 9999)   2 month   3 day
//   4   read block size (0: the whole file in one read)
//   5   bit 0 month file absent, bit 1 local.dat absent, bits 2-4 the error
//       text of the failing call, bit 5 the month file repeated (byte 7 times)
//   6   the number of the call that fails (0: none)
//   7   repetitions of the month file
//   8-9 the month file's length (little-endian)

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/general_failure_report.h"
#include "app/locations.h"
#include "bulletin/bulletin_layout.h"
#include "bulletin/line_scanners.h"
#include "bulletin/occasion_file_selection.h"
#include "bulletin/occasion_line_cutter.h"
#include "bulletin/occasion_line_format.h"
#include "bulletin/run_sequence.h"
#include "bulletin/todays_selection.h"
#include "invariant.h"
#include "support/fake_terminal.h"
#include "support/memory_file_system.h"

namespace {

using namespace anscbbs;
using anscbbs::testing::FakeConsole;
using anscbbs::testing::FakeKeyboard;
using anscbbs::testing::MemoryFileSystem;

constexpr std::size_t head_size = 10;
constexpr std::size_t most_repeated_bytes = 64 * 1024;
constexpr std::array<std::string_view, 5> error_texts = {
    "Path not found", "Path/File access error", "Disk full", "Device I/O error", "Too many files"};
constexpr std::string_view bulletin_path = "out.txt";
constexpr std::string_view earlier_bulletin = "the bulletin of an earlier day";

using fuzzing::check;

struct Case {
  Date date{};
  std::size_t block = 0;
  bool month_absent = false;
  bool local_absent = false;
  std::string_view fail_text;
  std::size_t fail_call = 0;
  std::string month;
  std::string local;
};

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

Case decode(const std::uint8_t* data, std::size_t size) {
  Case c;
  std::uint8_t head[head_size] = {};
  for (std::size_t i = 0; i < head_size && i < size; ++i) head[i] = data[i];
  const std::size_t body = size > head_size ? size - head_size : 0;
  const char* bytes = reinterpret_cast<const char*>(data) + (size - body);
  c.date.year = 1 + (head[0] | head[1] << 8) % 9999;
  c.date.month = 1 + head[2] % 12;
  c.date.day = 1 + head[3] % days_in_month(c.date.year, c.date.month);
  c.block = head[4];
  c.month_absent = head[5] & 1;
  c.local_absent = head[5] & 2;
  c.fail_text = error_texts[(head[5] >> 2 & 7) % error_texts.size()];
  c.fail_call = head[6];
  const std::size_t month_length = std::min<std::size_t>(head[8] | head[9] << 8, body);
  c.month.assign(bytes, month_length);
  c.local.assign(bytes + month_length, body - month_length);
  if (head[5] & 32 && !c.month.empty()) {
    const std::string once = c.month;
    for (int i = 0; i < head[7] && c.month.size() < most_repeated_bytes; ++i) c.month += once;
  }
  return c;
}

// Every line end is CR LF, and no 00h or 1Ah byte is ever written.
void check_whole_lines(std::string_view bulletin, bool ends_with_line_end) {
  for (std::size_t i = 0; i < bulletin.size(); ++i) {
    const char c = bulletin[i];
    check(c != '\x1A' && c != '\0', "no 1Ah or 00h in the bulletin");
    if (c == '\r') check(i + 1 == bulletin.size() || bulletin[i + 1] == '\n', "CR only before LF");
    if (c == '\n') check(i > 0 && bulletin[i - 1] == '\r', "LF only after CR");
  }
  if (ends_with_line_end) check(bulletin.ends_with("\r\n"), "the last line ends with CR LF");
}

// Bytes on the heap with nothing around them, so that AddressSanitizer
// catches any read past either end.
class ExactBytes {
 public:
  explicit ExactBytes(std::string_view bytes)
      : bytes_(std::make_unique<char[]>(bytes.size())), size_(bytes.size()) {
    if (size_ > 0) std::memcpy(bytes_.get(), bytes.data(), size_);
  }
  const char* begin() const { return bytes_.get(); }
  const char* end() const { return bytes_.get() + size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// The weekday rule of column 10, as the table of marks gives it.
bool mark_fits(std::string_view line, int weekday) {
  if (line.size() < 10) return weekday == 0;
  const char mark = line[9];
  if (mark == ' ' || mark == 'C') return true;
  if (mark >= '1' && mark <= '6') return weekday == mark - '0';
  if (mark == '7' || mark == '0') return weekday == 0;
  if (mark == '8' || mark == '9') return false;
  return weekday == 0;
}

bool has_key(std::string_view line, std::string_view key) {
  return line.size() >= 5 && line.substr(1, 4) == key;
}

enum class Cutting { plain, keyed };

// The file's lines, fed in blocks of `step` bytes, each block its own heap
// copy; false when a line was too long.
bool cut(std::string_view file, std::size_t step, Cutting how, std::string_view key,
         std::vector<std::string>& lines) {
  OccasionLineCutter cutter{Location{}};
  const auto keep = [&](std::string_view line) { lines.emplace_back(line); };
  try {
    bool more = true;
    for (std::size_t at = 0; more && at < file.size(); at += step) {
      const ExactBytes block(file.substr(at, step));
      more = how == Cutting::plain ? cutter.feed(block.view(), keep)
                                   : cutter.feed_keyed(block.view(), key, keep);
    }
    if (more) cutter.finish(keep);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

std::vector<std::string> with_key(const std::vector<std::string>& lines, std::string_view key) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (has_key(line, key)) kept.push_back(line);
  }
  return kept;
}

// The cutter alone: lines hold no line end, no 00h and no 1Ah; feeding the
// same bytes in other blocks, or cutting only for today's key, gives the same
// lines; the streaming selection keeps what the line-by-line rule selects.
void check_cutter(std::string_view file, std::size_t block, std::string_view key, int weekday) {
  const std::size_t step = block == 0 ? 13 : block;
  std::vector<std::string> whole, pieces, keyed_whole, keyed_pieces;
  const bool whole_ok = cut(file, file.size() + 1, Cutting::plain, key, whole);
  const bool pieces_ok = cut(file, step, Cutting::plain, key, pieces);
  check(whole_ok == pieces_ok && whole == pieces, "lines do not depend on the blocks");
  if (!whole_ok) check(file.size() > max_line_length, "only long lines fail");
  for (const std::string& line : whole) {
    check(line.size() <= max_line_length, "a line within the limit");
    check(line.find_first_of(std::string_view("\r\n\0\x1A", 4)) == std::string::npos,
          "a line holds no line end, 00h or 1Ah");
  }

  const bool keyed_whole_ok = cut(file, file.size() + 1, Cutting::keyed, key, keyed_whole);
  const bool keyed_pieces_ok = cut(file, step, Cutting::keyed, key, keyed_pieces);
  check(keyed_whole_ok == whole_ok && keyed_pieces_ok == whole_ok,
        "cutting for a key fails where plain cutting fails");
  if (whole_ok) {
    const std::vector<std::string> todays = with_key(whole, key);
    check(with_key(keyed_whole, key) == todays && with_key(keyed_pieces, key) == todays,
          "cutting for a key finds every line of the key");
  }

  // The selection as the run makes it, fed block by block.
  OccasionFileSelection selection(key, weekday, Location{});
  bool selection_ok = true;
  try {
    bool more = true;
    for (std::size_t at = 0; more && at < file.size(); at += step) {
      const ExactBytes piece(file.substr(at, step));
      more = selection.feed(piece.view());
    }
    if (more) selection.finish();
  } catch (const Failure&) {
    selection_ok = false;
  }
  check(selection_ok == whole_ok, "the selection fails where the cutting fails");
  if (!whole_ok) return;

  std::vector<std::string> expected;
  for (const std::string& line : whole) {
    const std::optional<std::string> selected = select_occasion_line(line, key, weekday);
    check(selected.has_value() == (has_key(line, key) && mark_fits(line, weekday)),
          "selected by the key and the weekday mark");
    if (!selected) continue;
    check(selected->size() == line.size(), "selection keeps the length");
    for (std::size_t i = 0; i < line.size(); ++i) {
      if ((*selected)[i] != line[i]) {
        check(i == 9 && line[i] == '7' && (*selected)[i] == '0', "only a 7 mark becomes 0");
      }
    }
    if (const std::optional<std::string> entry = entry_line(*selected)) {
      check(entry->find_first_of(std::string_view("\r\n\0\x1A", 4)) == std::string::npos,
            "an entry line is one line");
      check(entry->ends_with(selected->size() > 10 ? std::string_view(*selected).substr(10) : ""),
            "an entry line ends with the text");
    }
    expected.push_back(*selected);
  }
  std::vector<std::string> streamed;
  for (std::string_view line : selection.selected()) streamed.emplace_back(line);
  check(streamed == expected, "the streaming selection keeps the selected lines in order");
  check(selection.selected().size() == expected.size(), "the selection counts its lines");
}

// Every scan the build offers finds what the plainest one finds, and reads
// nothing beyond the bytes it may read.
void check_scanners(std::string_view input, std::size_t room, char fourth, char fifth) {
  const std::vector<LineScanner> scanners = line_scanners();
  const LineScanner& plain = scanners.back();
  const ExactBytes bytes(input);
  for (std::size_t from = 0; from <= input.size(); from += 1 + from / 2) {
    const char* first = bytes.begin() + from;
    const char* expected = plain.find_line_byte(first, bytes.end());
    check(expected == find_line_byte(first, bytes.end()), "find_line_byte as the plain scan");
    for (const LineScanner& scanner : scanners) {
      check(scanner.find_line_byte(first, bytes.end()) == expected, "find_line_byte agrees");
      check(scanner.free_of_marks(first, bytes.end()) == plain.free_of_marks(first, bytes.end()),
            "free_of_marks agrees");
    }
  }

  // The key-line search wants no 00h or 1Ah and a line end at the end.
  std::string clean(input);
  for (char& c : clean) {
    if (c == '\0' || c == '\x1A') c = 'x';
  }
  const std::size_t last_end = clean.find_last_of("\r\n");
  if (last_end == std::string::npos) return;
  const ExactBytes lines_bytes(clean);
  const char* const complete = lines_bytes.begin() + last_end + 1;
  const auto lines_found = [&](const LineScanner& scanner, const char* from) {
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> found;
    std::vector<LineSpan> spans(room);
    while (from != complete - 1) {
      const KeyLinesFound lines =
          scanner.find_key_lines({from, complete, lines_bytes.end(), fourth, fifth}, spans);
      check(lines.count <= room, "no more lines than room");
      check(lines.next > from && lines.next <= complete - 1, "the search goes on");
      for (std::size_t i = 0; i < lines.count; ++i) {
        found.emplace_back(spans[i].start - lines_bytes.begin(),
                           spans[i].end - lines_bytes.begin());
      }
      from = lines.next;
    }
    return found;
  };
  // The lines the search must find, worked out byte by byte: those that hold
  // the two characters in columns 4-5. The search looks at the 4th and 5th
  // bytes from a line's start even when the line is shorter (its caller checks
  // the length), so such lines may come too, and every scan must agree on them.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> wanted, candidates;
  for (std::size_t at = 0; at < last_end; ++at) {
    if (clean[at] != '\r' && clean[at] != '\n') continue;
    const std::size_t start = at + 1;
    const std::size_t end = clean.find_first_of("\r\n", start);
    if (end == start || start + 4 >= clean.size()) continue;
    if (clean[start + 3] != fourth || clean[start + 4] != fifth) continue;
    candidates.emplace_back(start, end);
    if (end - start >= 5) wanted.emplace_back(start, end);
  }
  const auto reference = lines_found(plain, lines_bytes.begin());
  check(std::ranges::includes(reference, wanted), "find_key_lines finds every line of the key");
  check(std::ranges::includes(candidates, reference), "find_key_lines finds only line starts");
  for (const LineScanner& scanner : scanners) {
    check(lines_found(scanner, lines_bytes.begin()) == reference, "find_key_lines agrees");
  }
}

struct Outcome {
  bool completed = false;
  bool general_report = false;
  std::string console;
  std::string bulletin;
  bool bulletin_exists = false;
};

Outcome run(const Case& c, std::size_t block, std::size_t fail_call) {
  MemoryFileSystem fs;
  const std::string month_name = work_out_run_day(c.date).month_file;
  if (!c.month_absent) fs.files[month_name] = c.month;
  if (!c.local_absent) fs.files["local.dat"] = c.local;
  fs.files[std::string(bulletin_path)] = earlier_bulletin;
  fs.read_block_limit = block == 0 ? std::size_t{1} << 30 : block;
  if (fail_call != 0) fs.fail(MemoryFileSystem::call_number(fail_call, std::string(c.fail_text)));

  FakeConsole console;
  console.terminal = false;
  FakeKeyboard keyboard;
  keyboard.terminal = false;
  Outcome outcome;
  {
    OpenFiles files(fs);
    try {
      const BulletinCommand command{std::string(bulletin_path), "RUNBBS /N"};
      outcome.completed = run_bulletin(command, work_out_run_day(c.date), location::bulletin_run,
                                       files, console, keyboard)
                              .ending == RunOutcome::Ending::completed;
      files.close_all(location::ending_close_files);
    } catch (const Failure& failure) {
      std::ostringstream errors;
      general_failure_report(failure, console, keyboard, files, errors);
      check(errors.str().starts_with("anscbbs: ") && errors.str().ends_with("\n"),
            "the general report ends with its reason on standard error");
      outcome.general_report = true;
    }
    check(!files.any_open() && fs.open_count() == 0, "every file closed at the end");
  }
  outcome.console = console.output;
  const auto bulletin = fs.files.find(std::string(bulletin_path));
  outcome.bulletin_exists = bulletin != fs.files.end();
  if (outcome.bulletin_exists) outcome.bulletin = bulletin->second;
  if (!c.month_absent) check(fs.files.at(month_name) == c.month, "the month file is unchanged");
  if (!c.local_absent) check(fs.files.at("local.dat") == c.local, "local.dat is unchanged");
  for (const MemoryFileSystem::Record& call : fs.log) {
    if (call.call == MemoryFileSystem::Call::write ||
        call.call == MemoryFileSystem::Call::create_for_writing ||
        call.call == MemoryFileSystem::Call::open_for_appending) {
      check(call.name == bulletin_path, "only the bulletin is written");
    }
  }
  return outcome;
}

bool is_data_file_report(std::string_view console, std::string_view month_name) {
  const std::string tail = " missing.\n\n<23;30>Press any key...\n";
  return console == "Data file: " + std::string(month_name) + tail ||
         console == "Data file: local.dat" + tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Case c = decode(data, size);
  const RunDay day = work_out_run_day(c.date);
  const std::string& key = day.key;
  const int weekday = day.weekday_index;
  check(weekday >= 0 && weekday <= 6, "a weekday index");
  check_cutter(c.month, c.block, key, weekday);
  check_cutter(c.local, c.block, key, weekday);
  check_scanners(c.local, 1 + c.block % 70, key[2], key[3]);

  const std::string& month_name = day.month_file;
  const Outcome clean = run(c, c.block, 0);
  check(!clean.general_report, "nothing fails before the passes without a failing call");
  check_whole_lines(clean.bulletin, true);
  std::string header;
  for (const std::string& line : header_block(day.header)) header += line + "\r\n";
  check(clean.bulletin.starts_with(header), "the header comes first");
  if (clean.completed) {
    check(clean.console.empty(), "a complete run shows nothing");
    check(clean.bulletin.ends_with(" \r\n \r\nRUNBBS /N\r\n"),
          "a complete run ends in the trailer");
  } else {
    check(is_data_file_report(clean.console, month_name), "the data-file report");
    check(!clean.bulletin.ends_with("RUNBBS /N\r\n"), "no trailer after a failure");
  }
  if (c.month_absent) {
    check(clean.console.starts_with("Data file: " + month_name), "the absent month file named");
    check(clean.bulletin == header, "the header only");
  }

  // The block size the files are read in changes nothing.
  const Outcome whole = run(c, 0, 0);
  check(whole.completed == clean.completed && whole.console == clean.console &&
            whole.bulletin == clean.bulletin,
        "the same run whatever the read blocks");

  if (c.fail_call != 0) {
    const Outcome failed = run(c, c.block, c.fail_call);
    check(failed.bulletin_exists, "the bulletin file is never removed");
    if (failed.bulletin.starts_with(earlier_bulletin) &&
        !clean.bulletin.starts_with(earlier_bulletin)) {
      check(failed.general_report, "only a failed create leaves the earlier file");
    } else {
      check(clean.bulletin.starts_with(failed.bulletin), "a prefix of the bulletin");
      check_whole_lines(failed.bulletin, false);
    }
    if (failed.general_report) {
      // Alone, for a failure before the passes, or after the data-file report
      // for a failure while that report closes the files.
      const std::size_t general =
          failed.console.rfind("\n" + std::string(c.fail_text) +
                               " in line No line number in module ANSCMAIN at address ");
      check(general != std::string::npos && failed.console.ends_with("\n"),
            "the general failure report");
      check(general == 0 || is_data_file_report(failed.console.substr(0, general), month_name),
            "the general failure report alone or after the data-file report");
    } else if (!failed.completed) {
      check(is_data_file_report(failed.console, month_name), "the data-file report");
    }
  }
  return 0;
}
