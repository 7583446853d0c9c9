#include "app/run_ending.h"

#include <exception>
#include <new>

#include "app/error_line.h"
#include "app/failure_reports.h"
#include "app/locations.h"
#include "platform/refusal.h"

namespace anscbbs {

ExitStatus run_to_the_end(const std::function<WorkResult()>& work, Console& console,
                          Keyboard& keyboard, OpenFiles& files, std::ostream& errors) {
  ExitStatus status = ExitStatus::success;
  // What went wrong outside the failure trap, reported like a failure of the
  // system rather than left to abort with the terminal raw.
  auto report_unexpected = [&](std::string what) {
    general_failure_report(Failure(failure_text::device_io_error, location::unexpected_failure,
                                   {"", FailureCause::Step::reading_or_writing, std::move(what)}),
                           console, keyboard, files, errors);
    status = ExitStatus::failure;
  };
  try {
    console.set_up();
    const WorkResult result = work();
    status = result.status;
    files.close_all(location::ending_close_files);
    if (result.failure_reason) tell_failure_reason(*result.failure_reason, errors);
    if (result.created_file) tell_created_file(*result.created_file, errors);
    for (const std::string& note : result.notes) tell_error(errors, note);
  } catch (const Failure& failure) {
    general_failure_report(failure, console, keyboard, files, errors);
    status = ExitStatus::failure;
  } catch (const Refusal& refusal) {
    try {
      files.close_all(location::ending_close_files);
    } catch (const Failure&) {
      // Nothing was written: the refusal is the one thing to tell.
    }
    tell_error(errors, refusal.what());
    status = ExitStatus::failure;
  } catch (const std::bad_alloc&) {
    report_unexpected("memory exhausted");
  } catch (const std::exception& error) {
    // A fault of the program's own, told as such after the report.
    report_unexpected(std::string("internal error: ") + error.what());
  }
  console.finish();
  return status;
}

ExitStatus run_to_the_end(Devices& devices,
                          const std::function<WorkResult(Console&, Keyboard&, OpenFiles&)>& work) {
  OpenFiles files(devices.file_system());
  Console& console = devices.console();
  Keyboard& keyboard = devices.keyboard();
  return run_to_the_end([&] { return work(console, keyboard, files); }, console, keyboard, files,
                        devices.errors());
}

}  // namespace anscbbs
