#include "app/bulletin_mode.h"

#include <optional>

#include "app/date_argument.h"
#include "app/error_line.h"
#include "app/locations.h"
#include "app/occasion_file_guard.h"
#include "platform/refusal.h"
#include "platform/text/quoting.h"

namespace anscbbs {

WorkResult bulletin_work(const BulletinCommand& command, const RunDay& day, OpenFiles& files,
                         Console& console, Keyboard& keyboard, BulletinForm form) {
  const RunOutcome outcome =
      run_bulletin(command, day, location::bulletin_run, files, console, keyboard, form);
  WorkResult result;
  if (outcome.ending == RunOutcome::Ending::data_file_failure) {
    result.status = ExitStatus::failure;
    result.failure_reason = outcome.cause;
  } else if (outcome.ending == RunOutcome::Ending::lost) {
    // Written whole, but where no reader of the path will look.
    result.status = ExitStatus::failure;
    result.notes.push_back(quoted(command.output_path) +
                           " no longer names the bulletin written: another program replaced or "
                           "removed the file during the run");
  }
  return result;
}

ExitStatus bulletin_mode(const Invocation& invocation, Devices& devices) {
  const BulletinCommand command = split_command_tail(invocation.tail);
  const BulletinForm form = bulletin_form(invocation.options);
  if (const auto occasion_file = occasion_file_named_by(command.output_path)) {
    tell_error(devices.errors(), "refusing to write the bulletin into the occasion file " +
                                     quoted(*occasion_file) + ": it would be emptied");
    return ExitStatus::usage;
  }
  std::optional<RunDay> day;
  try {
    const ProgramOptions& options = invocation.options;
    day = work_out_run_day(options.date ? *options.date : date_from_clock(invocation.today));
  } catch (const Refusal& refusal) {
    tell_error(devices.errors(), refusal.what());
    return ExitStatus::failure;
  }
  return run_to_the_end(devices, [&](Console& console, Keyboard& keyboard, OpenFiles& files) {
    return bulletin_work(command, *day, files, console, keyboard, form);
  });
}

}  // namespace anscbbs
