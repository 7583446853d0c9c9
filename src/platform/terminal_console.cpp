#include "platform/terminal_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system_error_text.h"
#include "platform/terminal_mode.h"

namespace anscbbs {

namespace {

constexpr int default_rows = 25;
constexpr int default_columns = 80;

bool no_color_requested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

}  // namespace

TerminalConsole::TerminalConsole(Location write_at)
    : write_at_(write_at),
      terminal_(isatty(STDOUT_FILENO) == 1),
      colour_(terminal_ && !no_color_requested()) {}

void TerminalConsole::emit(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw Failure(failure_text_for_error(put < 0 ? errno : EIO), write_at_);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void TerminalConsole::set_up() {
  if (!terminal_) return;
  std::string bytes;
  if (colour_) {
    bytes += yellow_on_blue;
    attributes_set_ = true;
    terminal_mode::set_colours_on_signal(terminal_mode::ColoursOnSignal::reset_and_restore);
  }
  bytes += clear_screen;
  emit(bytes);
}

void TerminalConsole::write(std::string_view text) { emit(text); }

// The terminal's output processing turns "\n" into a carriage return and line feed.
void TerminalConsole::end_line() { emit("\n"); }

void TerminalConsole::move_to(int row, int column) {
  if (!terminal_) return;
  emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void TerminalConsole::bell() {
  if (terminal_) emit("\a");
}

int TerminalConsole::rows() const {
  winsize size{};
  if (terminal_ && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) {
    return size.ws_row;
  }
  return default_rows;
}

int TerminalConsole::columns() const {
  winsize size{};
  if (terminal_ && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return default_columns;
}

void TerminalConsole::finish() {
  if (!attributes_set_) return;
  attributes_set_ = false;
  terminal_mode::set_colours_on_signal(terminal_mode::ColoursOnSignal::untouched);
  try {
    emit(reset_attributes);
  } catch (const Failure&) {
    // Nothing is left to tell the user with.
  }
}

}  // namespace anscbbs
