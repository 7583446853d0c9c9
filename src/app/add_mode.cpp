#include "app/add_mode.h"

#include <vector>

#include "add/add_mode.h"
#include "app/general_failure_report.h"
#include "app/locations.h"
#include "bulletin/occasion_files.h"
#include "platform/character_set.h"
#include "platform/terminal_text.h"

namespace anscbbs {

WorkResult add_work(Console& console, Keyboard& keyboard, OpenFiles& files) {
  std::vector<OccasionProblem> line_errors;
  std::vector<std::string> left_out;
  WorkResult result;
  switch (run_add_mode(console, keyboard, files, location::add_mode, &line_errors, &left_out)) {
    case AddOutcome::interrupted:
      end_after_break(console, keyboard, files);
      break;
    case AddOutcome::input_lost:
      result.status = ExitStatus::failure;
      break;
    case AddOutcome::created:
      result.created_file = std::string(local_file_name);
      break;
    case AddOutcome::added:
    case AddOutcome::empty:
      break;
  }
  result.notes = left_out;
  // Stored as typed, but no bulletin will show it.
  for (const OccasionProblem& error : line_errors) {
    result.notes.push_back(std::string(local_file_name) + ": the line added: " +
                           terminal_text(error.message, locale_character_set()));
  }
  return result;
}

ExitStatus add_mode(const Invocation&, Devices& devices) {
  return run_to_the_end(devices, add_work);
}

}  // namespace anscbbs
