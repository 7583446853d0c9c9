// anscbbs: writes today's bulletin of birthdays and special occasions for a
// BBS to show its callers, or, with the single word ADD, appends one
// occasion line typed at the keyboard to local.dat; --show previews a
// bulletin in its colours.

#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "bulletin/calendar.h"
#include "bulletin/command_tail.h"
#include "bulletin/program_options.h"
#include "bulletin/run_sequence.h"
#include "entry/add_mode.h"
#include "platform/bulletin_preview.h"
#include "platform/clock.h"
#include "platform/general_failure_report.h"
#include "platform/locations.h"
#include "platform/open_files.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_mode.h"

namespace {

constexpr int exit_success = 0;
constexpr int exit_failure = 1;
constexpr int exit_usage_error = 2;

constexpr std::string_view help_text =
    "\n"
    "Writes today's bulletin of birthdays and special occasions to the output\n"
    "file, ending with the BBS command, from the month file (Jan.dat ... Dec.dat)\n"
    "and local.dat in the current directory.\n"
    "\n"
    "  anscbbs [OPTIONS] OUTPUT-FILE [BBS-COMMAND...]   write today's bulletin\n"
    "  anscbbs ADD                                      add one line to local.dat\n"
    "  anscbbs --show FILE                              show a bulletin in colour\n"
    "\n"
    "Options (before the command):\n"
    "  --date=YYYY-MM-DD  write the bulletin of that day instead of today's\n"
    "  --show FILE        show FILE with its @X colour codes as colours, and\n"
    "                     write nothing (also --show=FILE)\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --                 end of options\n"
    "\n"
    "Occasion lines: LMMDD<YYYY><Z>Name or message\n"
    "  L = B (birthday) or S (special occasion), MMDD = month and day,\n"
    "  YYYY = year or four blanks, Z = blank, weekday 1 (Sunday) to 7 (Saturday),\n"
    "  or C for a continuation of the line before.\n"
    "\n"
    "Exit status: 0 success, 1 a failure was reported, 2 a bad option or a file\n"
    "that --show cannot read.\n"
    "\n"
    "NO_COLOR set and not empty: no colours. Manual: man anscbbs\n";

constexpr std::string_view version_text = "anscbbs (ANNIVERSCOPE) 1.41b\n";

void print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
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
    print(stdout, version_text);
    return exit_success;
  }
  if (options.show) {
    const PreviewOutcome outcome = show_bulletin(*options.show);
    if (!outcome.message.empty()) print(stderr, "anscbbs: " + outcome.message + "\n");
    if (outcome.kind == PreviewOutcome::Kind::unreadable_file) return exit_usage_error;
    return outcome.kind == PreviewOutcome::Kind::shown ? exit_success : exit_failure;
  }

  TerminalConsole console;
  TerminalKeyboard keyboard;
  PosixFileSystem file_system;
  OpenFiles files(file_system);
  int status = exit_success;
  try {
    console.set_up();
    const CommandTail tail = form_command_tail(options.command_line);
    switch (choose_mode(tail)) {
      case Mode::add:
        run_add_mode(console, keyboard, files);
        break;
      case Mode::usage:
        console.write(usage_message);
        console.end_line();
        break;
      case Mode::bulletin: {
        const Date today = options.date ? *options.date : local_today();
        if (run_bulletin(split_command_tail(tail), today, files, console, keyboard) ==
            RunOutcome::data_file_failure) {
          status = exit_failure;
        }
        break;
      }
    }
    files.close_all(location::ending_close_files);
  } catch (const Failure& failure) {
    general_failure_report(failure, console, keyboard, files);
    status = exit_failure;
  }
  console.finish();
  return status;
}
