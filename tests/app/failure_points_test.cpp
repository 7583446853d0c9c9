// Every file operation of a whole bulletin run, in each form it can be written
// in, and of an ADD run, failed in turn with each kind of error, and the run
// then ended as the program ends it. Whatever fails, the report must be the
// one of its phase, the files must hold only what they may hold, and the exit
// status must be 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "app/add_mode.h"
#include "app/bulletin_run_mode.h"
#include "app/failure_reports.h"
#include "app/locations.h"
#include "app/run_ending.h"
#include "support/app_helpers.h"
#include "support/fake_terminal.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

using testing::general_failure_line;

using testing::FakeConsole;
using testing::FakeKeyboard;
using testing::MemoryFileSystem;
using Call = MemoryFileSystem::Call;
using Record = MemoryFileSystem::Record;

// No such file, access refused, disk full, an I/O error, no free handle.
constexpr std::array<std::string_view, 5> error_texts = {
    "Path not found", "Path/File access error", "Disk full", "Device I/O error", "Too many files"};

constexpr std::string_view month_file = "Mar.dat";
constexpr std::string_view bulletin_file = "today.txt";
constexpr std::string_view bbs_command = "RUNBBS /NODE=7";
// Thursday, 7 March 1996.
constexpr Date thursday{1996, 3, 7};

bool is_write_call(Call call) {
  return call == Call::take_exclusively || call == Call::empty ||
         call == Call::open_for_appending || call == Call::write;
}

// Every form a bulletin can be written in: each writes through the same
// steps, with bytes of its own.
std::vector<BulletinForm> every_form() {
  std::vector<BulletinForm> forms;
  for (const CodeFormName& codes : code_form_names) {
    for (const TextEncodingName& encoding : text_encoding_names) {
      forms.push_back({codes.form, encoding.encoding});
    }
  }
  return forms;
}

std::string form_label(BulletinForm form) {
  std::string label = "form ";
  for (const CodeFormName& codes : code_form_names) {
    if (codes.form == form.codes) label += codes.name;
  }
  for (const TextEncodingName& encoding : text_encoding_names) {
    if (encoding.encoding == form.encoding) label.append(", ").append(encoding.name);
  }
  return label;
}

// The bulletin's line in the form, with its line end.
std::string in_form(BulletinForm form, std::string_view line, bool last_line = false) {
  std::string out;
  BulletinTranslator translator(form);
  if (last_line) {
    translator.append_last_line(line, out);
  } else {
    translator.append(line, out);
  }
  return out + "\r\n";
}

// The bulletin runs go through the program's own buffer, whose bytes go out
// at the end of each step here, and through one far smaller, which a run of a few
// kilobytes fills many times, so that its failing writes fall in every step.
constexpr std::size_t small_buffer = 512;

// Both occasion files with enough of today's lines that each pass fills the
// small buffer more than once, read in small blocks so that their reads
// fail in the middle of lines.
std::map<std::string, std::string> occasion_files() {
  std::string month = "B03061970 Yesterday's birthday\r\n";
  for (int i = 0; i < 14; ++i) {
    const std::string n = std::to_string(i);
    month += "B0307196" + std::to_string(i % 10) + " Birthday number " + n + " of the month\r\n";
    month += "B0307    Cand a continuation for number " + n + "\r\n";
    month += "S0307    2Only on Mondays " + n + "\r\n";
  }
  month += "S0307     The last line has no line end";
  std::string local;
  for (int i = 0; i < 10; ++i) {
    local += "S0307     Club night number " + std::to_string(i) + " at the village hall\r\n";
    local += "x0307     no kind letter, no entry\r\n";
  }
  local += "\x1AS0307     hidden behind the end-of-file mark\r\n";
  return {{std::string(month_file), month}, {"local.dat", local}};
}

// What a run left behind, ended as the program ends it (run_to_the_end): a
// failure that escapes the run goes to the general failure report; either
// report means exit status 1.
struct Ending {
  int exit_status = 0;
  std::string console;
  int key_waits = 0;
  bool files_left_open = false;
  std::string errors;  // what went to standard error
};

template <typename Work>
Ending end_like_the_program(MemoryFileSystem& fs, FakeConsole console, FakeKeyboard keyboard,
                            std::size_t buffer_size, Work work) {
  OpenFiles files(fs, buffer_size);
  Ending ending;
  std::ostringstream errors;
  ending.exit_status = static_cast<int>(run_to_the_end(
      [&] { return work(files, console, keyboard); }, console, keyboard, files, errors));
  ending.errors = errors.str();
  // The console is set up before the work, and shows the rest after it.
  constexpr std::string_view set_up = "<set-up>";
  EXPECT_TRUE(console.output.starts_with(set_up)) << console.output;
  ending.console = console.output.substr(std::min(set_up.size(), console.output.size()));
  ending.key_waits = keyboard.waits;
  ending.files_left_open = files.any_open() || fs.open_count() > 0;
  return ending;
}

std::string general_report(std::string_view text, Location where) {
  return std::string("\n").append(general_failure_line(Failure(text, where))) + "\n";
}

// One line on standard error naming the file whose call failed, whatever the
// screen's report named, and the system's reason for the failure text.
void expect_reason_line(const Ending& ending, std::string_view file, std::string_view text) {
  const std::string reason = std::strerror(MemoryFileSystem::error_number_for(text));
  EXPECT_TRUE(ending.errors.starts_with("anscbbs: ")) << ending.errors;
  EXPECT_TRUE(ending.errors.ends_with(": " + reason + "\n")) << ending.errors;
  EXPECT_EQ(std::ranges::count(ending.errors, '\n'), 1) << ending.errors;
  const std::string named = "anscbbs: " + std::string(file) + ": ";
  const std::string looked_for = "anscbbs: cannot open " + std::string(file) + " in ";
  EXPECT_TRUE(ending.errors.starts_with(named) || ending.errors.starts_with(looked_for))
      << ending.errors;
}

std::string data_file_report(std::string_view name) {
  return "Data file: " + std::string(name) + " missing.\n\n<23;30>Press any key...\n";
}

// The bytes the bulletin file received from the first n calls of a run.
std::size_t bulletin_bytes_in(const std::vector<Record>& log, std::size_t n) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < n && i < log.size(); ++i) {
    if (log[i].call == Call::write && log[i].name == bulletin_file && !log[i].failed) {
      bytes += log[i].bytes;
    }
  }
  return bytes;
}

class FailurePoints : public ::testing::TestWithParam<std::size_t> {
 protected:
  static constexpr std::string_view earlier_bulletin = "an earlier bulletin, longer than...";

  static MemoryFileSystem fresh_files() {
    MemoryFileSystem fs;
    fs.files = occasion_files();
    fs.files[std::string(bulletin_file)] = std::string(earlier_bulletin) + std::string(3000, '.');
    fs.read_block_limit = 61;
    return fs;
  }

  // The report's prompt on a screen, so that it waits for its key; input
  // piped, so that the general failure report does not.
  Ending bulletin_run(MemoryFileSystem& fs, BulletinForm form) const {
    FakeConsole console;
    FakeKeyboard keyboard;
    keyboard.terminal = false;
    return end_like_the_program(
        fs, console, keyboard, GetParam(), [form](OpenFiles& files, Console& c, Keyboard& k) {
          const BulletinRunCommand command{std::string(bulletin_file), std::string(bbs_command)};
          return bulletin_run_work(command, work_out_run_day(thursday), files, c, k, form);
        });
  }

  // A form's run without failures: the bulletin it writes and its calls.
  struct CleanRun {
    BulletinForm form;
    std::string complete;
    std::vector<Record> log;
  };

  void SetUp() override {
    for (const BulletinForm form : every_form()) {
      SCOPED_TRACE(form_label(form));
      MemoryFileSystem fs = fresh_files();
      const Ending ending = bulletin_run(fs, form);
      ASSERT_EQ(ending.exit_status, 0);
      ASSERT_EQ(ending.console, "");
      const std::string complete = fs.files[std::string(bulletin_file)];
      // The fixture reaches every phase: selections in both passes, several
      // buffers' worth of entries, the local heading and the trailer.
      ASSERT_NE(
          complete.find(in_form(form, "@X0B           Club night number 9 at the village hall")),
          std::string::npos);
      ASSERT_TRUE(complete.ends_with(in_form(form, " ") + in_form(form, " ") +
                                     in_form(form, bbs_command, true)));
      if (GetParam() == small_buffer) {
        ASSERT_GT(complete.size(), 4 * small_buffer);
      }
      clean_runs_.push_back({form, complete, fs.log});
    }
  }

  std::vector<CleanRun> clean_runs_;
};

// The phase a call belongs to, by what it does, not by when the program
// happens to make it: the header's calls come before any occasion file is
// touched, the month file's own calls name the month file, and every other
// call of the passes and the trailer is reported under local.dat.
TEST_P(FailurePoints, EveryCallOfABulletinRunFailedWithEveryErrorEndsInItsPhasesReport) {
  std::size_t failure_points = 0;
  std::size_t runs = 0;
  for (const CleanRun& run : clean_runs_) {
    SCOPED_TRACE(form_label(run.form));
    const auto first_occasion_call = static_cast<std::size_t>(
        std::ranges::find_if(run.log, [](const Record& r) { return r.name == month_file; }) -
        run.log.begin());
    // The bulletin is opened once, first, and closed once, last, right after
    // the trailer's last bytes were written.
    const std::size_t release = run.log.size() - 1;
    ASSERT_LT(first_occasion_call, run.log.size());
    ASSERT_EQ(run.log.front().call, Call::take_exclusively) << "the bulletin is taken first";
    ASSERT_EQ(run.log[release].call, Call::close);
    ASSERT_EQ(run.log[release].name, bulletin_file);
    ASSERT_EQ(run.log[release - 1].call, Call::write);
    ASSERT_EQ(run.log[release - 1].name, bulletin_file);
    for (std::size_t i = 1; i < run.log.size(); ++i) {
      const Record& call = run.log[i];
      ASSERT_FALSE(call.name == bulletin_file && call.call == Call::take_exclusively);
      ASSERT_NE(call.call, Call::open_for_appending);
      ASSERT_FALSE(call.name == bulletin_file && call.call == Call::close && i != release);
    }

    for (std::size_t k = 1; k <= run.log.size(); ++k) {
      const Record& failing = run.log[k - 1];
      const bool before_the_passes = k - 1 < first_occasion_call;
      for (std::string_view text : error_texts) {
        SCOPED_TRACE("call " + std::to_string(k) + " (" + failing.name + ", kind " +
                     std::to_string(static_cast<int>(failing.call)) + ") failing with " +
                     std::string(text));
        MemoryFileSystem fs = fresh_files();
        fs.fail(MemoryFileSystem::call_number(k, std::string(text)));
        const Ending ending = bulletin_run(fs, run.form);
        ++runs;

        EXPECT_EQ(ending.exit_status, 1);
        EXPECT_FALSE(ending.files_left_open);
        expect_reason_line(ending, failing.name, text);
        if (before_the_passes) {
          EXPECT_EQ(failing.name, bulletin_file);
          EXPECT_EQ(ending.console, general_report(text, failing.where));
          EXPECT_EQ(ending.key_waits, 0);
        } else {
          EXPECT_EQ(ending.console,
                    data_file_report(failing.name == month_file ? month_file : "local.dat"));
          EXPECT_EQ(ending.key_waits, 1);
        }

        // Occasion files are only ever read.
        EXPECT_EQ(fs.files.at(std::string(month_file)),
                  occasion_files().at(std::string(month_file)));
        EXPECT_EQ(fs.files.at("local.dat"), occasion_files().at("local.dat"));
        for (const Record& call : fs.log) {
          EXPECT_FALSE(is_write_call(call.call) && call.name != bulletin_file) << call.name;
        }

        const std::string& bulletin = fs.files.at(std::string(bulletin_file));
        if (failing.call == Call::take_exclusively || failing.call == Call::empty) {
          EXPECT_TRUE(bulletin.starts_with(earlier_bulletin))
              << "a file not opened stays as it was";
          continue;
        }
        // A prefix of the complete bulletin, holding exactly what reached the
        // file before the failure: nothing written after it gets there.
        EXPECT_TRUE(run.complete.starts_with(bulletin)) << bulletin;
        EXPECT_EQ(bulletin.size(), bulletin_bytes_in(run.log, k - 1));
        if (k - 1 >= release) {
          // A close that fails after its bytes were written cannot take them
          // back: the file is complete, though the run still ends in the report.
          EXPECT_EQ(bulletin, run.complete);
        } else {
          EXPECT_LT(bulletin.size(), run.complete.size()) << "no trailer after a failure";
        }
      }
    }
    failure_points += run.log.size();
  }
  RecordProperty("bulletin_failure_points", static_cast<int>(failure_points));
  RecordProperty("bulletin_failing_runs", static_cast<int>(runs));
}

// A second failure while the data-file report closes the files ends in the
// general failure report, and the data-file report is not shown again.
TEST_P(FailurePoints, ASecondFailureWhileAReportRunsEndsInTheGeneralReportOnce) {
  std::size_t pairs = 0;
  for (const CleanRun& run : clean_runs_) {
    SCOPED_TRACE(form_label(run.form));
    std::size_t report_failures = 0;
    for (std::size_t k = 1; k <= run.log.size(); ++k) {
      MemoryFileSystem once = fresh_files();
      once.fail(MemoryFileSystem::call_number(k, "Device I/O error"));
      const Ending first = bulletin_run(once, run.form);
      for (std::size_t j = k + 1; j <= once.log.size(); ++j) {
        SCOPED_TRACE("calls " + std::to_string(k) + " and " + std::to_string(j));
        const Record& second = once.log[j - 1];
        MemoryFileSystem fs = fresh_files();
        fs.fail(MemoryFileSystem::call_number(k, "Device I/O error"));
        fs.also_fail(MemoryFileSystem::call_number(j, "Disk full"));
        const Ending ending = bulletin_run(fs, run.form);
        ++pairs;

        EXPECT_EQ(ending.exit_status, 1);
        EXPECT_FALSE(ending.files_left_open);
        EXPECT_LE(ending.key_waits, 1);
        if (second.where == location::report_close_files) {
          // The data-file report closing what the failure left open.
          EXPECT_TRUE(first.console.starts_with("Data file: "));
          EXPECT_EQ(second.call, Call::close);
          EXPECT_EQ(ending.console,
                    first.console + general_report("Disk full", location::report_close_files));
          ++report_failures;
        } else {
          // The close of a file whose last write failed, in the same step, or
          // one inside the general report: the first failure is the one told.
          EXPECT_EQ(ending.console, first.console);
        }
        const std::string& bulletin = fs.files.at(std::string(bulletin_file));
        EXPECT_TRUE(run.complete.starts_with(bulletin) || bulletin.starts_with(earlier_bulletin));
        EXPECT_EQ(fs.files.at("local.dat"), occasion_files().at("local.dat"));
      }
    }
    // A failed read leaves the month file open for the report to close.
    EXPECT_GT(report_failures, 10u);
  }
  RecordProperty("failing_pairs", static_cast<int>(pairs));
}

INSTANTIATE_TEST_SUITE_P(Buffers, FailurePoints,
                         ::testing::Values(OpenFiles::default_buffer_size, small_buffer),
                         [](const ::testing::TestParamInfo<std::size_t>& buffer) {
                           return buffer.param == small_buffer ? std::string("small")
                                                               : std::string("default");
                         });

class AddFailurePoints : public ::testing::Test {
 protected:
  static constexpr std::string_view entry = "B0307     Ann Example";

  enum class Input { keys, piped };

  static Ending add_run(MemoryFileSystem& fs, Input input) {
    FakeConsole console;
    console.terminal = false;
    FakeKeyboard keyboard;
    if (input == Input::keys) {
      for (char c : entry)
        keyboard.keys.push_back({KeyKind::character, static_cast<unsigned char>(c)});
      keyboard.keys.push_back({KeyKind::enter});
    } else {
      keyboard.terminal = false;
      keyboard.bytes = std::string(entry) + "\n";
    }
    return end_like_the_program(
        fs, console, keyboard, OpenFiles::default_buffer_size,
        [](OpenFiles& files, Console& c, Keyboard& k) { return add_work(c, k, files); });
  }
};

TEST_F(AddFailurePoints, EveryCallOfAnAddRunFailedLeavesTheOldBytesOrTheWholeLine) {
  struct Start {
    const char* label;
    std::optional<std::string> local;  // nothing: local.dat absent
    std::string kept;                  // the bytes in front of the writing position
  };
  const Start starts[] = {
      {"absent", std::nullopt, ""},
      {"ends with a line end", "S0101     old\r\n", "S0101     old\r\n"},
      {"end-of-file mark", "S0101     old\r\n\x1A\x1A", "S0101     old\r\n"},
      {"no line end", "S0101     old", "S0101     old\r\n"},
  };
  std::size_t runs = 0;
  for (const Start& start : starts) {
    for (Input input : {Input::keys, Input::piped}) {
      MemoryFileSystem clean;
      if (start.local) clean.files["local.dat"] = *start.local;
      const Ending done = add_run(clean, input);
      const std::string with_line = start.kept + std::string(entry) + "\r\n";
      ASSERT_EQ(done.exit_status, 0);
      ASSERT_TRUE(done.console.ends_with("\nDate has been added to LOCAL.DAT file.\n"));
      ASSERT_EQ(clean.files["local.dat"], with_line);

      for (std::size_t k = 1; k <= clean.log.size(); ++k) {
        const Record& failing = clean.log[k - 1];
        for (std::string_view text : error_texts) {
          SCOPED_TRACE(std::string(start.label) + ", call " + std::to_string(k) + " failing with " +
                       std::string(text));
          MemoryFileSystem fs;
          if (start.local) fs.files["local.dat"] = *start.local;
          // A failing write takes half its bytes first: only the append's
          // undo keeps that torn line out of local.dat.
          fs.fail(MemoryFileSystem::call_number(k, std::string(text), 0.5));
          const Ending ending = add_run(fs, input);
          ++runs;

          EXPECT_EQ(ending.exit_status, 1);
          EXPECT_FALSE(ending.files_left_open);
          expect_reason_line(ending, failing.name, text);
          EXPECT_TRUE(ending.console.ends_with(general_report(text, failing.where)))
              << ending.console;
          EXPECT_EQ(ending.console.find("Date has been added"), std::string::npos);
          EXPECT_EQ(ending.console.find("Data file:"), std::string::npos);
          const auto local = fs.files.find("local.dat");
          if (local == fs.files.end()) {
            EXPECT_FALSE(start.local) << "local.dat vanished";
          } else if (local->second != with_line) {
            EXPECT_EQ(local->second, start.local.value_or("")) << "a torn or lost line";
          }
        }
      }
    }
  }
  RecordProperty("add_failing_runs", static_cast<int>(runs));
}

}  // namespace
}  // namespace anscbbs
