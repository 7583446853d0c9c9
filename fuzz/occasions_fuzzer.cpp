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

#include "app/bulletin_run_mode.h"
#include "app/run_ending.h"
#include "bulletin/bulletin_layout.h"
#include "bulletin/bulletin_run.h"
#include "bulletin/day_rule.h"
#include "bulletin/occasion_line_format.h"
#include "bulletin/reading/line_scanners.h"
#include "bulletin/reading/occasion_file_pass.h"
#include "bulletin/reading/occasion_line_cutter.h"
#include "cutting_checks.h"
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
// The two blank lines and the BBS command line. An occasion's text may end
// in the command line itself; no entry line is a lone blank.
constexpr std::string_view whole_trailer = " \r\n \r\nRUNBBS /N\r\n";

using fuzzing::check;
using fuzzing::check_cutter;
using fuzzing::check_scanners;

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
  const std::size_t month_length = std::min(static_cast<std::size_t>(head[8] | head[9] << 8), body);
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
    // Small buffers, so that the failing call can be a write in the middle of a pass.
    OpenFiles files(fs, 512);
    const BulletinRunCommand command{std::string(bulletin_path), "RUNBBS /N"};
    std::ostringstream errors;
    bool data_file_failure = false;
    // Ended as the program ends it: after the data-file report nothing is
    // left open to fail, so any other failure is the general report's.
    const ExitStatus status = run_to_the_end(
        [&] {
          WorkResult result =
              bulletin_run_work(command, work_out_run_day(c.date), files, console, keyboard);
          data_file_failure = result.failure_reason.has_value();
          return result;
        },
        console, keyboard, files, errors);
    outcome.completed = status == ExitStatus::success;
    outcome.general_report = !outcome.completed && !data_file_failure;
    check(status != ExitStatus::usage, "a run ends with status 0 or 1");
    check(outcome.completed == errors.str().empty(), "standard error only after a report");
    if (!outcome.completed) {
      check(errors.str().starts_with("anscbbs: ") && errors.str().ends_with("\n"),
            "a report ends with its reason on standard error");
    }
    check(!files.any_open() && fs.open_count() == 0, "every file closed at the end");
  }
  // The console is set up before the run; what the run showed follows.
  constexpr std::string_view set_up = "<set-up>";
  check(console.output.starts_with(set_up), "the console set up first");
  outcome.console = console.output.substr(set_up.size());
  const auto bulletin = fs.files.find(std::string(bulletin_path));
  outcome.bulletin_exists = bulletin != fs.files.end();
  if (outcome.bulletin_exists) outcome.bulletin = bulletin->second;
  if (!c.month_absent) check(fs.files.at(month_name) == c.month, "the month file is unchanged");
  if (!c.local_absent) check(fs.files.at("local.dat") == c.local, "local.dat is unchanged");
  for (const MemoryFileSystem::Record& call : fs.log) {
    if (call.call == MemoryFileSystem::Call::write ||
        call.call == MemoryFileSystem::Call::take_exclusively ||
        call.call == MemoryFileSystem::Call::empty ||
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
    check(clean.bulletin.ends_with(whole_trailer), "a complete run ends in the trailer");
  } else {
    check(is_data_file_report(clean.console, month_name), "the data-file report");
    check(!clean.bulletin.ends_with(whole_trailer), "no trailer after a failure");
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
