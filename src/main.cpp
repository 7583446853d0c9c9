// anscbbs: writes today's bulletin of birthdays and special occasions for a
// BBS to show its callers, or, with the single word ADD, appends one
// occasion line typed at the keyboard to local.dat; --show previews a
// bulletin in its colours.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "app/bulletin_preview.h"
#include "app/general_failure_report.h"
#include "app/help_text.h"
#include "app/locations.h"
#include "app/mode.h"
#include "app/program_options.h"
#include "bulletin/calendar.h"
#include "bulletin/command_tail.h"
#include "bulletin/run_sequence.h"
#include "entry/add_mode.h"
#include "platform/clock.h"
#include "platform/open_files.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_abilities.h"
#include "platform/terminal_console.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_mode.h"

namespace {

constexpr int exit_success = 0;
constexpr int exit_failure = 1;
constexpr int exit_usage_error = 2;

void print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

anscbbs::Date clock_today() {
  const std::chrono::year_month_day today = anscbbs::local_today();
  return {static_cast<int>(today.year()), static_cast<int>(unsigned{today.month()}),
          static_cast<int>(unsigned{today.day()})};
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
  ProgramOptions options;
  try {
    options = parse_program_options(arguments);
  } catch (const OptionError& error) {
    print(stderr, "anscbbs: " + std::string(error.what()) + "\n");
    return exit_usage_error;
  }
  if (options.help) {
    print(stdout, usage_message);
    print(stdout, help_text);
    return exit_success;
  }
  if (options.version) {
    print(stdout, version_text());
    return exit_success;
  }
  const TerminalAbilities terminal = detect_terminal_abilities();
  if (options.show) {
    try {
      show_bulletin(*options.show, terminal);
      return exit_success;
    } catch (const PreviewError& error) {
      if (*error.what() != '\0') print(stderr, "anscbbs: " + std::string(error.what()) + "\n");
      return error.kind() == PreviewError::Kind::unreadable_file ? exit_usage_error : exit_failure;
    }
  }

  TerminalConsole console(terminal, location::console_write);
  TerminalKeyboard keyboard(location::keyboard_read);
  PosixFileSystem file_system;
  OpenFiles files(file_system);
  int status = exit_success;
  try {
    console.set_up();
    const CommandTail tail = form_command_tail(options.command_line);
    switch (choose_mode(tail)) {
      case Mode::add:
        switch (run_add_mode(console, keyboard, files, location::add_mode)) {
          case AddOutcome::interrupted:
            end_after_break(console, keyboard, files);
            break;
          case AddOutcome::input_lost:
            status = exit_failure;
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
        const RunDay day = work_out_run_day(options.date ? *options.date : clock_today());
        if (run_bulletin(split_command_tail(tail), day, location::bulletin_run, files, console,
                         keyboard) == RunOutcome::data_file_failure) {
          status = exit_failure;
        }
        break;
      }
    }
    files.close_all(location::ending_close_files);
  } catch (const Failure& failure) {
    general_failure_report(failure, console, keyboard, files);
    status = exit_failure;
  } catch (const std::exception&) {
    // Memory run out, or a fault of the program's own: reported like a
    // failure of the system, rather than left to abort with the terminal raw.
    general_failure_report(Failure(failure_text::device_io_error, location::unexpected_failure),
                           console, keyboard, files);
    status = exit_failure;
  }
  console.finish();
  return status;
}
