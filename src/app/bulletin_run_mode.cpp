#include "app/bulletin_run_mode.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/command_tail.h"
#include "app/date_argument.h"
#include "app/error_line.h"
#include "app/failure_reports.h"
#include "app/locations.h"
#include "bulletin/occasion_files.h"
#include "platform/files/file_identity.h"
#include "platform/refusal.h"
#include "platform/text/quoting.h"

namespace anscbbs {

namespace {

// The occasion file of the current folder that the bulletin path names, or
// would name once created; nothing when it names none. A bulletin written
// there would empty the file the run is about to read.
std::optional<std::string> occasion_file_named_by(std::string_view bulletin_path) {
  return first_naming_one_file(bulletin_path, occasion_file_names());
}

}  // namespace

WorkResult bulletin_run_work(const BulletinRunCommand& command, const RunDay& day, OpenFiles& files,
                             Console& console, Keyboard& keyboard, BulletinForm form) {
  const BulletinRunOutcome outcome =
      bulletin_run(command, day, location::bulletin_run, files, form);
  WorkResult result;
  if (outcome.ending == BulletinRunOutcome::Ending::data_file_failure) {
    data_file_failure_report(outcome.occasion_file, console, keyboard, files);
    result.status = ExitStatus::failure;
    result.failure_reason = outcome.cause;
  } else if (outcome.ending == BulletinRunOutcome::Ending::lost) {
    // Written whole, but where no reader of the path will look.
    result.status = ExitStatus::failure;
    result.notes.push_back(quoted(command.output_path) +
                           " no longer names the bulletin written: another program replaced or "
                           "removed the file during the run");
  }
  return result;
}

ExitStatus bulletin_run_mode(const Invocation& invocation, Devices& devices) {
  const BulletinRunCommand command = split_command_tail(invocation.tail);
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
    return bulletin_run_work(command, *day, files, console, keyboard, form);
  });
}

}  // namespace anscbbs
