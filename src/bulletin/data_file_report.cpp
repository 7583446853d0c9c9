#include "bulletin/data_file_report.h"

#include <algorithm>
#include <optional>
#include <string>

namespace anscbbs {

namespace {

constexpr int prompt_row = 23;
constexpr int prompt_column = 30;

}  // namespace

void data_file_failure_report(std::string_view current_occasion_file, Console& console,
                              Keyboard& keyboard, OpenFiles& files, Location close_files_at) {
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
    files.close_all(close_files_at);
  } catch (const Failure& failure) {
    close_failure = failure;
  }
  // Without a screen to show the prompt (output to a log, say) a wait would
  // look like a hang, and no one would know that a key is wanted.
  if (console.is_terminal()) keyboard.wait_for_key();
  if (close_failure) throw *close_failure;
}

}  // namespace anscbbs
