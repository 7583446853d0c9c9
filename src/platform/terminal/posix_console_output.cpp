/*
 * Asks the system for the window size and writes the console's bytes, both through the standard
 * output descriptor.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <system_error>

#include "platform/posix_descriptor_io.h"
#include "platform/posix_error_text.h"
#include "platform/terminal/console_output.h"

namespace anscbbs {

std::optional<WindowSize> console_window_size() {
  winsize size{};
  // Fails when standard output is a pipe or a file, which has no window.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::nullopt;
  return WindowSize{size.ws_row, size.ws_col};
}

void write_console(std::string_view bytes, Location write_at) {
  try {
    write_all(STDOUT_FILENO, bytes);
  } catch (const std::system_error& error) {
    fail_with_error(error.code().value(), write_at, "standard output",
                    FailureCause::Step::reading_or_writing);
  }
}

}  // namespace anscbbs
