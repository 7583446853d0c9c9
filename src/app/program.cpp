#include "app/program.h"

#include <string>
#include <system_error>

#include "app/add_mode.h"
#include "app/bulletin_run_mode.h"
#include "app/check_mode.h"
#include "app/date_argument.h"
#include "app/error_line.h"
#include "app/help_text.h"
#include "app/information_modes.h"
#include "app/mode.h"
#include "app/show_mode.h"
#include "platform/files/refused_link.h"
#include "platform/text/quoting.h"

namespace anscbbs {

namespace {

struct ModeEntry {
  Mode mode;
  ExitStatus (*run)(const Invocation&, Devices&);
};

// Each mode and the file that runs it.
constexpr ModeEntry modes[] = {
    {Mode::help, help_mode},
    {Mode::version, version_mode},
    {Mode::show, show_mode},
    {Mode::check, check_mode},
    {Mode::add, add_mode},
    {Mode::usage, usage_mode},
    {Mode::bulletin_run, bulletin_run_mode},
};

}  // namespace

ExitStatus run_program(std::span<const std::string_view> arguments, Devices& devices) {
  Invocation invocation;
  invocation.today = devices.today();
  try {
    // --date's relative days count from the clock's day as it stands; a run
    // refuses a year outside 1 to 9999 (date_from_clock).
    invocation.options = parse_program_options(arguments, calendar_date(invocation.today));
  } catch (const OptionError& error) {
    tell_error(devices.errors(), error.what());
    devices.errors() << try_help_line << std::flush;
    return ExitStatus::usage;
  }
  for (const std::string& folder : invocation.options.directories) {
    const auto cannot_enter = [&](const std::string& reason) {
      tell_error(devices.errors(), "cannot change to folder " + quoted(folder) + ": " + reason);
      return ExitStatus::usage;
    };
    try {
      devices.enter_folder(folder);
    } catch (const std::system_error& error) {
      return cannot_enter(error.code().message());
    } catch (const RefusedLink& refused) {
      return cannot_enter(refused.what());
    }
  }
  invocation.tail = form_command_tail(invocation.options.command_line);
  const Mode mode = choose_mode(invocation.options, invocation.tail);
  for (const ModeEntry& entry : modes) {
    if (entry.mode == mode) return entry.run(invocation, devices);
  }
  return ExitStatus::failure;  // every mode has its entry
}

}  // namespace anscbbs
