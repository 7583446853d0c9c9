#include "app/general_failure_report.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/error_line.h"
#include "app/locations.h"

namespace anscbbs {

namespace {

// Long enough that a key pressed in alarm at the message is dropped with the
// rest of the typeahead rather than taken as the answer.
constexpr std::chrono::milliseconds pause_before_wait{200};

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
