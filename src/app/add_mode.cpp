#include "app/add_mode.h"

#include <optional>
#include <string>

#include "add/add_line.h"
#include "app/error_line.h"
#include "app/failure_reports.h"
#include "app/help_text.h"
#include "app/locations.h"
#include "bulletin/occasion_files.h"
#include "platform/text/character_set.h"
#include "platform/text/terminal_text.h"

namespace anscbbs {

namespace {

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

WorkResult add_work(Console& console, Keyboard& keyboard, OpenFiles& files) {
  const AddLineOutcome outcome = add_line(console, keyboard, files, location::add_line);
  WorkResult result;
  switch (outcome.ending) {
    case AddLineOutcome::Ending::interrupted:
      end_after_break(console, keyboard, files);
      break;
    case AddLineOutcome::Ending::input_lost:
      result.status = ExitStatus::failure;
      break;
    case AddLineOutcome::Ending::created:
      result.created_file = std::string(local_file_name);
      break;
    case AddLineOutcome::Ending::added:
    case AddLineOutcome::Ending::empty:
      break;
  }
  result.notes = outcome.left_out;
  // Stored as typed, but no bulletin will show it.
  for (const OccasionProblem& error : outcome.line_errors) {
    result.notes.push_back(std::string(local_file_name) + ": the line added: " +
                           terminal_text(error.message, locale_character_set()));
  }
  return result;
}

ExitStatus add_mode(const Invocation& invocation, Devices& devices) {
  if (const auto refusal = form_option_given_to_add(invocation.options)) {
    tell_error(devices.errors(), *refusal);
    devices.errors() << try_help_line << std::flush;
    return ExitStatus::usage;
  }
  return run_to_the_end(devices, add_work);
}

}  // namespace anscbbs
