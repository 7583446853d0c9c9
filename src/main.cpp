// anscbbs: writes today's bulletin of birthdays and special occasions for a
// BBS to show its callers, or, with the single word ADD, appends one
// occasion line typed at the keyboard to local.dat; --show previews a
// bulletin in its colours, and --check checks the occasion files.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/bulletin_preview.h"
#include "app/check_mode.h"
#include "app/clock_date.h"
#include "app/general_failure_report.h"
#include "app/help_text.h"
#include "app/locations.h"
#include "app/mode.h"
#include "app/occasion_file_guard.h"
#include "app/program_options.h"
#include "app/quoting.h"
#include "app/reason_lines.h"
#include "bulletin/calendar.h"
#include "bulletin/command_tail.h"
#include "bulletin/occasion_files.h"
#include "bulletin/run_sequence.h"
#include "entry/add_mode.h"
#include "platform/clock.h"
#include "platform/descriptor_io.h"
#include "platform/open_files.h"
#include "platform/posix_file_reader.h"
#include "platform/posix_file_system.h"
#include "platform/refusal.h"
#include "platform/standard_streams.h"
#include "platform/terminal_abilities.h"
#include "platform/terminal_console.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_mode.h"
#include "platform/working_directory.h"

namespace {

constexpr int exit_success = 0;
constexpr int exit_failure = 1;
constexpr int exit_usage_error = 2;

void complain(std::string_view message) {
  const std::string line = "anscbbs: " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// --help and --version: a full disk or a closed pipe is an error, as for any tool.
int print_information(std::string_view text) {
  try {
    anscbbs::write_all(STDOUT_FILENO, text);
    return exit_success;
  } catch (const std::system_error& error) {
    complain("write error: " + std::string(std::strerror(error.code().value())));
    return exit_failure;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace anscbbs;

  // A file-size limit or a vanished reader shows as a failed write, reported
  // like any other, rather than killing the program mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  terminal_mode::install_signal_handlers();

  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
  const std::chrono::year_month_day clock = local_today();
  ProgramOptions options;
  try {
    // --date's relative days count from the clock's day as it stands; a run
    // refuses a year outside 1 to 9999 (date_from_clock).
    options = parse_program_options(arguments, calendar_date(clock));
  } catch (const OptionError& error) {
    complain(error.what());
    std::fputs(std::string(try_help_line).c_str(), stderr);
    return exit_usage_error;
  }
  for (const std::string& folder : options.directories) {
    try {
      change_directory(folder);
    } catch (const std::system_error& error) {
      complain("cannot change to folder " + quoted(folder) + ": " + error.code().message());
      return exit_usage_error;
    }
  }
  if (options.help) return print_information(std::string(usage_message) + std::string(help_text));
  if (options.version) return print_information(version_text());
  const TerminalAbilities terminal = detect_terminal_abilities();
  if (options.show) {
    try {
      show_bulletin(*options.show, terminal);
      return exit_success;
    } catch (const PreviewError& error) {
      complain(error.what());
      return error.kind() == PreviewError::Kind::unreadable_file ? exit_usage_error : exit_failure;
    }
  }
  if (options.check) {
    PosixFileReader reader;
    switch (run_check_mode(*options.check, reader, standard_output(), standard_error())) {
      case CheckOutcome::nothing_to_report:
        return exit_success;
      case CheckOutcome::problems_reported:
        return exit_failure;
      case CheckOutcome::unreadable_file:
        return exit_usage_error;
    }
  }

  const CommandTail tail = form_command_tail(options.command_line);
  const Mode mode = choose_mode(tail);
  // A bulletin run that cannot be sound is refused before the screen or any
  // file is touched.
  std::optional<BulletinCommand> command;
  std::optional<RunDay> day;
  if (mode == Mode::bulletin) {
    command = split_command_tail(tail);
    if (const auto occasion_file = occasion_file_named_by(command->output_path)) {
      complain("refusing to write the bulletin into the occasion file " + quoted(*occasion_file) +
               ": it would be emptied");
      return exit_usage_error;
    }
    try {
      day = work_out_run_day(options.date ? *options.date : date_from_clock(clock));
    } catch (const Refusal& refusal) {
      complain(refusal.what());
      return exit_failure;
    }
  }

  TerminalConsole console(terminal, location::console_write);
  TerminalKeyboard keyboard(location::keyboard_read);
  PosixFileSystem file_system;
  OpenFiles files(file_system);
  int status = exit_success;
  // Told on standard error once the screen is done with.
  std::optional<FailureCause> data_file_failure;
  bool created_local_file = false;
  std::vector<anscbbs::OccasionProblem> added_line_errors;
  // What went wrong outside the failure trap, reported like a failure of the
  // system rather than left to abort with the terminal raw.
  auto report_unexpected = [&](std::string what) {
    general_failure_report(Failure(failure_text::device_io_error, location::unexpected_failure,
                                   {"", FailureCause::Step::using_it, 0, std::move(what)}),
                           console, keyboard, files, standard_error());
    status = exit_failure;
  };
  try {
    console.set_up();
    switch (mode) {
      case Mode::add:
        switch (run_add_mode(console, keyboard, files, location::add_mode, &added_line_errors)) {
          case AddOutcome::interrupted:
            end_after_break(console, keyboard, files);
            break;
          case AddOutcome::input_lost:
            status = exit_failure;
            break;
          case AddOutcome::created:
            created_local_file = true;
            break;
          case AddOutcome::added:
          case AddOutcome::empty:
            break;
        }
        break;
      case Mode::usage:
        console.write(usage_message);
        console.end_line();
        break;
      case Mode::bulletin: {
        const RunOutcome outcome =
            run_bulletin(*command, *day, location::bulletin_run, files, console, keyboard);
        if (outcome.ending == RunOutcome::Ending::data_file_failure) {
          data_file_failure = outcome.cause;
          status = exit_failure;
        }
        break;
      }
    }
    files.close_all(location::ending_close_files);
    if (data_file_failure) tell_failure_reason(*data_file_failure, standard_error());
    if (created_local_file) tell_created_file(local_file_name, standard_error());
    // Stored as typed, but no bulletin will show it: said after the screen.
    for (const anscbbs::OccasionProblem& error : added_line_errors) {
      complain(std::string(local_file_name) + ": the line added: " + error.message);
    }
  } catch (const Failure& failure) {
    general_failure_report(failure, console, keyboard, files, standard_error());
    status = exit_failure;
  } catch (const Refusal& refusal) {
    try {
      files.close_all(location::ending_close_files);
    } catch (const Failure&) {
      // Nothing was written: the refusal is the one thing to tell.
    }
    complain(refusal.what());
    status = exit_failure;
  } catch (const std::bad_alloc&) {
    report_unexpected("memory exhausted");
  } catch (const std::exception& error) {
    // A fault of the program's own, told as such after the report.
    report_unexpected(std::string("internal error: ") + error.what());
  }
  console.finish();
  return status;
}
