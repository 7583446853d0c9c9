#include "platform/terminal/terminal_console.h"

#include <string>

#include "platform/terminal/colours_on_signal.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/piece_placement.h"
#include "platform/terminal/terminal_sequences.h"
#include "platform/text/character_set.h"
#include "platform/text/terminal_text.h"

namespace anscbbs {

namespace {

constexpr int default_rows = 25;
constexpr int default_columns = 80;

// The terminal's size as the system reports it at the call; the default for a
// side it reports as 0, and both defaults off a terminal or when it cannot tell.
WindowSize window_size(bool is_terminal) {
  const std::optional<WindowSize> size = is_terminal ? console_window_size() : std::nullopt;
  if (!size) return {default_rows, default_columns};
  return {size->rows > 0 ? size->rows : default_rows,
          size->columns > 0 ? size->columns : default_columns};
}

}  // namespace

TerminalConsole::TerminalConsole(TerminalAbilities abilities, Location write_at)
    : abilities_(abilities), write_at_(write_at) {}

void TerminalConsole::emit(std::string_view bytes) { write_console(bytes, write_at_); }

void TerminalConsole::set_up() {
  if (abilities_.control != TerminalControl::full) return;
  std::string bytes;
  if (abilities_.colour) {
    bytes += terminal_sequence::yellow_on_blue;
    colours_set_ = true;
    set_colours_on_signal(ColoursOnSignal::reset_and_restore);
  }
  bytes += terminal_sequence::clear_screen;
  emit(bytes);
  column_ = 1;
}

void TerminalConsole::write(std::string_view text) {
  const std::string shown = terminal_text(text, locale_character_set());
  if (!abilities_.is_terminal) {
    emit(shown);
    return;
  }
  // The width is asked each time: the window may have been resized. The
  // piece is measured in its own characters, one byte each.
  const PiecePlacement placement = place_piece(column_, columns(), text.size());
  if (placement.on_next_line) {
    // One write for the line end and the piece.
    emit("\n" + shown);
  } else {
    emit(shown);
  }
  column_ = placement.column_after;
}

void TerminalConsole::draw(std::string_view bytes, int column_after) {
  emit(terminal_text(bytes, locale_character_set()));
  column_ = column_after;
}

// The terminal's output processing turns "\n" into a carriage return and
// line feed; after a line filled to its last column it still ends that line
// and no more, as the terminal waits to wrap.
void TerminalConsole::end_line() {
  emit("\n");
  column_ = 1;
}

void TerminalConsole::move_to(int row, int column) {
  if (abilities_.control != TerminalControl::full) return;
  emit(terminal_sequence::move_to(row, column));
  column_ = column;
}

void TerminalConsole::bell() {
  if (abilities_.is_terminal) emit(terminal_sequence::bell);
}

int TerminalConsole::rows() const { return window_size(abilities_.is_terminal).rows; }

int TerminalConsole::columns() const { return window_size(abilities_.is_terminal).columns; }

void TerminalConsole::finish() {
  if (!colours_set_) return;
  colours_set_ = false;
  try {
    emit(terminal_sequence::reset_colours);
  } catch (const Failure&) {
    // Nothing is left to tell the user with.
  }
  // Unmarked only once the reset is out: a signal before then resets them.
  set_colours_on_signal(ColoursOnSignal::untouched);
}

}  // namespace anscbbs
