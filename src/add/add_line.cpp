#include "add/add_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "add/help_screen.h"
#include "add/line_display.h"
#include "add/line_editor.h"
#include "add/piped_entry.h"
#include "add/plain_line_echo.h"
#include "bulletin/bulletin_layout.h"
#include "bulletin/occasion_files.h"
#include "platform/terminal/piece_placement.h"
#include "platform/text/character_set.h"
#include "platform/text/terminal_text.h"

namespace anscbbs {

namespace {

constexpr std::string_view break_text = "*Break*";

enum class LineEnd { entered, interrupted, input_lost };

struct TypedLine {
  std::string text;
  LineEnd end = LineEnd::entered;
};

// How the typed line reaches the screen: drawn with cursor moves where the
// terminal can move its cursor, echoed at its end where it cannot, and not at
// all when standard output is no terminal.
class ShownLine {
 public:
  explicit ShownLine(Console& console)
      : console_(console),
        showing_(!console.is_terminal()                       ? Showing::not_shown
                 : console.control() == TerminalControl::full ? Showing::drawn
                                                              : Showing::echoed),
        display_(static_cast<std::size_t>(console.columns())) {}

  // Whether the key can be shown; one that cannot is refused.
  bool takes(KeyKind kind) const {
    return showing_ != Showing::echoed || PlainLineEcho::takes(kind);
  }

  void show(const LineEditor& editor) {
    if (showing_ == Showing::drawn) draw(display_.redraw(editor.text(), editor.cursor()));
    if (showing_ == Showing::echoed) {
      // The echo stands where the terminal's own wrapping puts it, from the
      // line's first column.
      console_.draw(echo_.redraw(editor.text()),
                    place_piece(1, console_.columns(), editor.text().size()).column_after);
    }
  }

  void resize(const LineEditor& editor) {
    if (showing_ == Showing::drawn) {
      draw(display_.resize(static_cast<std::size_t>(console_.columns()), editor.text(),
                           editor.cursor()));
    }
  }

  // Enter: the cursor to column 1 of the next line.
  void finish(const LineEditor& editor) {
    if (showing_ == Showing::drawn) {
      draw(display_.finish(editor.text()));
    } else {
      console_.end_line();
    }
  }

  // The cursor to just behind the line's last character.
  void leave(const LineEditor& editor) {
    if (showing_ == Showing::drawn) draw(display_.move_to_end(editor.text()));
  }

 private:
  enum class Showing { not_shown, drawn, echoed };

  // The display's bytes move the cursor themselves: the console is told
  // where they leave it, so that "*Break*" after them is placed as a piece.
  void draw(std::string_view bytes) { console_.draw(bytes, display_.column()); }

  Console& console_;
  Showing showing_;
  LineDisplay display_;
  PlainLineEcho echo_;
};

TypedLine edit_line(Console& console, Keyboard& keyboard) {
  const RawKeys raw(keyboard);
  LineEditor editor;
  ShownLine shown(console);
  for (;;) {
    const std::optional<Key> key = keyboard.read_key();
    // A terminal that has hung up ends a half-typed line unfinished: whoever
    // typed it never pressed Enter.
    if (!key) {
      shown.leave(editor);
      return {std::string(editor.text()), LineEnd::input_lost};
    }
    if (key->kind == KeyKind::resized) {
      shown.resize(editor);
      continue;
    }
    if (!shown.takes(key->kind)) {
      console.bell();
      continue;
    }
    switch (editor.apply(*key)) {
      case LineEditor::Outcome::accepted:
        shown.show(editor);
        break;
      case LineEditor::Outcome::bell:
        console.bell();
        break;
      case LineEditor::Outcome::finished:
        shown.finish(editor);
        return {std::string(editor.text()), LineEnd::entered};
      case LineEditor::Outcome::interrupted:
        shown.leave(editor);
        return {std::string(editor.text()), LineEnd::interrupted};
    }
  }
}

Creation append_to_local_file(std::string_view entry, OpenFiles& files,
                              const AddLineLocations& at) {
  const AppendingFile file = files.open_for_appending(local_file_name, at.open);
  files.write_line(file.handle, entry, at.write);
  files.sync(file.handle, at.write);
  files.close(file.handle, at.close);
  return file.creation;
}

// Piped text is in the locale's characters, as typed keys are.
std::string read_piped_entry(Keyboard& keyboard, std::vector<std::string>& left_out) {
  PipedEntry entry(locale_character_set());
  char block[64 * 1024];
  for (;;) {
    const std::size_t got = keyboard.read_input(block);
    if (got == 0 || entry.feed(std::string_view(block, got))) break;
  }
  left_out = entry.left_out();
  return std::string(entry.text());
}

// The errors a check of local.dat would report for the line appended to it,
// and its warning of a bulletin line too wide for the caller's screen, its
// bytes quoted as --check quotes them on this terminal.
std::vector<OccasionProblem> appended_line_errors(std::string_view entry, Creation creation) {
  OccasionFileCheck check(std::nullopt, creation == Creation::found,
                          quoted_high_bytes(locale_character_set()));
  check.feed(entry);
  check.finish();
  std::vector<OccasionProblem> errors;
  const std::optional<std::string> too_wide = too_wide_entry_line(entry);
  for (const OccasionProblem& problem : check.problems()) {
    if (problem.severity == OccasionProblem::Severity::error || problem.message == too_wide) {
      errors.push_back(problem);
    }
  }
  return errors;
}

}  // namespace

AddLineOutcome add_line(Console& console, Keyboard& keyboard, OpenFiles& files,
                        const AddLineLocations& locations) {
  for (std::string_view line : help_screen) {
    console.write(line);
    console.end_line();
  }

  AddLineOutcome outcome{AddLineOutcome::Ending::added, {}, {}};
  TypedLine typed;
  if (keyboard.is_terminal()) {
    typed = edit_line(console, keyboard);
  } else {
    typed.text = read_piped_entry(keyboard, outcome.left_out);
    console.end_line();
  }

  switch (typed.end) {
    case LineEnd::entered:
      break;
    case LineEnd::interrupted:
      console.write(break_text);
      outcome.ending = AddLineOutcome::Ending::interrupted;
      return outcome;
    case LineEnd::input_lost:
      console.write(break_text);
      console.end_line();
      outcome.ending = AddLineOutcome::Ending::input_lost;
      return outcome;
  }

  console.end_line();
  if (typed.text.empty()) {
    outcome.ending = AddLineOutcome::Ending::empty;
    return outcome;
  }
  const Creation creation = append_to_local_file(typed.text, files, locations);
  console.end_line();
  console.write(added_confirmation);
  console.end_line();
  outcome.line_errors = appended_line_errors(typed.text, creation);
  if (creation == Creation::created) outcome.ending = AddLineOutcome::Ending::created;
  return outcome;
}

}  // namespace anscbbs
