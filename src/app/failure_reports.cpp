#include "app/failure_reports.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/error_line.h"
#include "app/locations.h"

namespace anscbbs {

namespace {

// Long enough that a key pressed in alarm at the message is dropped with the
// rest of the typeahead rather than taken as the answer.
constexpr std::chrono::milliseconds pause_before_wait{200};

// Where the data-file failure report's prompt stands.
constexpr int prompt_row = 23;
constexpr int prompt_column = 30;

// When keyboard and screen are both the terminal: "Hit any key to return to
// system" on the next line, a short pause, the typeahead dropped, and a wait
// for one key. Failures are thrown.
void closing_prompt(Console& console, Keyboard& keyboard) {
  if (!keyboard.is_terminal() || !console.is_terminal()) return;
  console.end_line();
  console.write("Hit any key to return to system");
  std::this_thread::sleep_for(pause_before_wait);
  keyboard.discard_typeahead();
  keyboard.wait_for_key();
  console.end_line();
}

}  // namespace

std::vector<std::string> general_failure_pieces(const Failure& failure, int columns) {
  std::vector<std::string> pieces = {
      failure.text(), " in ", "line ", "No line number in ", "module ", "ANSCMAIN", " at address "};
  // The old runtime wrote this one message as a single text. Where that does
  // not fit in a line, the terminal would cut it inside a word
  // ("module AN" / "SCMAIN"): it goes in the pieces of the other messages.
  if (failure.text() == failure_text::path_not_found) {
    std::string together;
    for (const std::string& piece : pieces) together += piece;
    if (together.size() <= static_cast<std::size_t>(std::max(columns, 0))) pieces = {together};
  }
  pieces.push_back(format_location(failure.location()));
  return pieces;
}

void data_file_failure_report(std::string_view current_occasion_file, Console& console,
                              Keyboard& keyboard, OpenFiles& files) {
  // Three pieces, so that a narrow terminal breaks the line between them
  // rather than inside a word.
  console.write("Data file: ");
  console.write(current_occasion_file);
  console.write(" missing.");
  console.end_line();
  console.end_line();
  // On a short terminal the prompt goes on its second-to-last row, so that
  // ending its line scrolls nothing off the screen.
  console.move_to(std::max(1, std::min(prompt_row, console.rows() - 1)), prompt_column);
  console.write("Press any key...");
  console.end_line();
  // The files, and the locks on them, are let go before the wait: an ADD run
  // elsewhere must not wait for as long as the screen stands. Should that
  // fail, the failure is told after the key, as the screen promised a wait.
  std::optional<Failure> close_failure;
  try {
    files.close_all(location::report_close_files);
  } catch (const Failure& failure) {
    close_failure = failure;
  }
  // Without a screen to show the prompt (output to a log, say) a wait would
  // look like a hang, and no one would know that a key is wanted.
  if (console.is_terminal()) keyboard.wait_for_key();
  if (close_failure) throw *close_failure;
}

void end_after_break(Console& console, Keyboard& keyboard, OpenFiles& files) {
  files.close_all(location::ending_close_files);
  if (keyboard.is_terminal() && console.is_terminal()) {
    closing_prompt(console, keyboard);
  } else {
    console.end_line();
  }
}

void general_failure_report(const Failure& failure, Console& console, Keyboard& keyboard,
                            OpenFiles& files, std::ostream& errors) {
  try {
    console.end_line();
    for (const std::string& piece : general_failure_pieces(failure, console.columns())) {
      console.write(piece);
    }
    console.end_line();
  } catch (...) {
    // The console itself has failed; the files must still be closed.
  }
  try {
    files.close_all(location::ending_close_files);
  } catch (const Failure&) {
    // A second failure has nowhere to be reported.
  }
  try {
    closing_prompt(console, keyboard);
  } catch (...) {
    // As above: nothing more can be told on the console.
  }
  tell_failure_reason(failure.cause(), errors);
}

}  // namespace anscbbs
