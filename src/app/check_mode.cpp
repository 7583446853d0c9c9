#include "app/check_mode.h"

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string_view>
#include <system_error>

#include "app/error_line.h"
#include "bulletin/occasion_check.h"
#include "bulletin/occasion_files.h"
#include "platform/text/character_set.h"
#include "platform/text/quoting.h"
#include "platform/text/terminal_text.h"

namespace anscbbs {

namespace {

// A named file that is missing cannot be read like any other; a folder's
// file that is missing stops the runs that read it.
enum class WhenMissing { unreadable, stops_runs };

struct Tally {
  std::size_t files = 0;
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::size_t unreadable = 0;
};

std::string counted(std::size_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

// What a bulletin run does without the folder's file: it reads the month file
// of its own month only, and local.dat every time.
std::string missing_file_problem(const std::string& name) {
  const std::string runs =
      month_of_file(name) ? "a bulletin run in its month" : "every bulletin run";
  return name + ": missing: " + runs + " stops on it with \"Data file: " + name +
         " missing.\" and writes no trailer";
}

void check_file(const std::string& name, WhenMissing when_missing, const CheckSettings& settings,
                FileReader& files, std::ostream& out, std::ostream& errors, Tally& tally) {
  // A terminal in UTF-8 shows the bytes 80h-FFh of a line as the characters
  // its callers see; any other keeps them quoted.
  OccasionFileCheck check(month_of_file(name), false, quoted_high_bytes(settings.characters),
                          settings.codes);
  // Each problem goes out as it is found, so that a file of any size takes
  // the same memory.
  check.hand_problems_to([&](const OccasionProblem& problem) {
    const bool warning = problem.severity == OccasionProblem::Severity::warning;
    out << shown_name(name) << ':' << problem.line << ": " << (warning ? "warning: " : "")
        << terminal_text(problem.message, settings.characters) << '\n';
    ++(warning ? tally.warnings : tally.errors);
  });
  try {
    files.read(name, [&](std::string_view block) { check.feed(block); });
  } catch (const FileReadError& error) {
    if (error.cause() == FileReadError::Cause::missing && when_missing == WhenMissing::stops_runs) {
      out << missing_file_problem(name) << '\n';
      ++tally.errors;
      return;
    }
    tell_error(errors, shown_name(name) + ": " + error.what());
    ++tally.unreadable;
    return;
  }
  check.finish();
  ++tally.files;
}

std::string summary(const Tally& tally) {
  std::string line = counted(tally.files, "file", "files") + " checked";
  if (tally.unreadable > 0)
    line += ", " + counted(tally.unreadable, "file", "files") + " unreadable";
  if (tally.errors == 0 && tally.warnings == 0) {
    // A file that could not be read may hold any problem.
    if (tally.unreadable == 0) return line + ": no problems";
    return tally.files == 0 ? line : line + ": no problems in the files read";
  }
  return line + ": " + counted(tally.errors, "error", "errors") + ", " +
         counted(tally.warnings, "warning", "warnings");
}

// Standard output as a stream, written through the devices in blocks. The
// first write that fails is kept for the mode to tell, and nothing more is
// written after it.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(Devices& devices) : devices_(devices) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  // Writes out what is held; the failure of this or any earlier write, if any.
  const std::optional<std::system_error>& finish() {
    sync();
    return failure_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    if (failure_) return -1;
    try {
      devices_.write_output(pending);
    } catch (const std::system_error& error) {
      failure_ = error;
      return -1;
    }
    return 0;
  }

 private:
  Devices& devices_;
  std::optional<std::system_error> failure_;
  char buffer_[64 * 1024];
};

}  // namespace

CheckOutcome run_check_mode(std::span<const std::string> named_files, FileReader& files,
                            std::ostream& out, std::ostream& errors,
                            const CheckSettings& settings) {
  Tally tally;
  if (named_files.empty()) {
    for (int month = 1; month <= 12; ++month) {
      check_file(month_file_name(month), WhenMissing::stops_runs, settings, files, out, errors,
                 tally);
    }
    check_file(std::string(local_file_name), WhenMissing::stops_runs, settings, files, out, errors,
               tally);
  } else {
    for (const std::string& name : named_files) {
      check_file(name, WhenMissing::unreadable, settings, files, out, errors, tally);
    }
  }
  out << summary(tally) << '\n';
  if (tally.unreadable > 0) return CheckOutcome::unreadable_file;
  if (tally.errors > 0 || tally.warnings > 0) return CheckOutcome::problems_reported;
  return CheckOutcome::nothing_to_report;
}

ExitStatus check_mode(const Invocation& invocation, Devices& devices) {
  OutputBuffer output(devices);
  std::ostream out(&output);
  const CheckOutcome outcome =
      run_check_mode(*invocation.options.check, devices.file_reader(), out, devices.errors(),
                     {locale_character_set(), bulletin_form(invocation.options).codes});
  if (const auto& failure = output.finish()) {
    tell_error(devices.errors(), write_error_message(*failure));
    return ExitStatus::failure;
  }
  switch (outcome) {
    case CheckOutcome::nothing_to_report:
      return ExitStatus::success;
    case CheckOutcome::problems_reported:
      return ExitStatus::failure;
    case CheckOutcome::unreadable_file:
      break;
  }
  return ExitStatus::usage;
}

}  // namespace anscbbs
