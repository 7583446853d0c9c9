#include <windows.h>

#include <string>

#include "platform/terminal/console_output.h"
#include "platform/win32_error_text.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

std::optional<WindowSize> console_window_size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(standard_handle(StandardHandle::output), &info)) {
    return std::nullopt;
  }
  return WindowSize{info.srWindow.Bottom - info.srWindow.Top + 1,
                    info.srWindow.Right - info.srWindow.Left + 1};
}

void write_console(std::string_view bytes, Location write_at) {
  void* const output = standard_handle(StandardHandle::output);
  unsigned long error = 0;
  if (is_console(output)) {
    // Each line end as a carriage return and line feed, as a terminal's
    // output processing makes it.
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
      if (c == '\n') shown += '\r';
      shown += c;
    }
    error = write_all_to_handle(output, shown);
  } else {
    error = write_all_to_handle(output, bytes);
  }
  if (error != 0) {
    fail_with_win32_error(error, write_at, "standard output",
                          FailureCause::Step::reading_or_writing);
  }
}

}  // namespace anscbbs
