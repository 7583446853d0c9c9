#include "app/program.h"

#include <optional>
#include <string>
#include <system_error>

#include "app/add_mode.h"
#include "app/bulletin_mode.h"
#include "app/check_mode.h"
#include "app/clock_date.h"
#include "app/error_line.h"
#include "app/help_text.h"
#include "app/information_modes.h"
#include "app/mode.h"
#include "app/show_mode.h"
#include "platform/quoting.h"

namespace anscbbs {

namespace {

struct ModeEntry {
  Mode mode;
  ExitStatus (*run)(const Invocation&, Devices&);
};

// Each mode and the file that runs it.
constexpr ModeEntry modes[] = {
    {Mode::help, help_mode},         {Mode::version, version_mode}, {Mode::show, show_mode},
    {Mode::check, check_mode},       {Mode::add, add_mode},         {Mode::usage, usage_mode},
    {Mode::bulletin, bulletin_mode},
};

// ADD appends to local.dat, an occasion file: its line keeps the "@X" codes
// and CP437 of every occasion line, whatever form the bulletins take.
std::optional<std::string> form_option_given_to_add(const ProgramOptions& options) {
  if (!options.codes && !options.encoding) return std::nullopt;
  const std::string named = options.codes && options.encoding
                                ? "options '--codes' and '--encoding' do"
                            : options.codes ? "option '--codes' does"
                                            : "option '--encoding' does";
  return named +
         " not go with ADD: local.dat keeps the @X codes and CP437 of every occasion "
         "file, and only the bulletin is written in another form";
}

}  // namespace

ExitStatus run_program(std::span<const std::string_view> arguments, Devices& devices) {
  Invocation invocation;
  invocation.clock = devices.today();
  try {
    // --date's relative days count from the clock's day as it stands; a run
    // refuses a year outside 1 to 9999 (date_from_clock).
    invocation.options = parse_program_options(arguments, calendar_date(invocation.clock));
  } catch (const OptionError& error) {
    tell_error(devices.errors(), error.what());
    devices.errors() << try_help_line << std::flush;
    return ExitStatus::usage;
  }
  for (const std::string& folder : invocation.options.directories) {
    try {
      devices.enter_folder(folder);
    } catch (const std::system_error& error) {
      tell_error(devices.errors(),
                 "cannot change to folder " + quoted(folder) + ": " + error.code().message());
      return ExitStatus::usage;
    }
  }
  invocation.tail = form_command_tail(invocation.options.command_line);
  const Mode mode = choose_mode(invocation.options, invocation.tail);
  if (mode == Mode::add) {
    if (const auto refusal = form_option_given_to_add(invocation.options)) {
      tell_error(devices.errors(), *refusal);
      devices.errors() << try_help_line << std::flush;
      return ExitStatus::usage;
    }
  }
  for (const ModeEntry& entry : modes) {
    if (entry.mode == mode) return entry.run(invocation, devices);
  }
  return ExitStatus::failure;  // every mode has its entry
}

}  // namespace anscbbs
