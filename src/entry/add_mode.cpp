#include "entry/add_mode.h"

#include <string_view>

#include "bulletin/occasion_files.h"
#include "entry/help_screen.h"
#include "entry/line_display.h"
#include "entry/line_editor.h"
#include "entry/piped_entry.h"

namespace anscbbs {

namespace {

constexpr std::string_view break_text = "*Break*";

enum class LineEnd { entered, interrupted, input_lost };

struct TypedLine {
  std::string text;
  LineEnd end = LineEnd::entered;
};

// The display's bytes move the cursor themselves: the console is told where
// they leave it, so that "*Break*" after them is placed as a piece.
void draw(Console& console, const LineDisplay& display, std::string_view bytes) {
  console.draw(bytes, display.column());
}

TypedLine edit_line(Console& console, Keyboard& keyboard) {
  const RawKeys raw(keyboard);
  LineEditor editor;
  LineDisplay display(static_cast<std::size_t>(console.columns()));
  const bool drawn = console.is_terminal();
  for (;;) {
    const std::optional<Key> key = keyboard.read_key();
    // A terminal that has hung up ends a half-typed line unfinished: whoever
    // typed it never pressed Enter.
    if (!key) {
      if (drawn) draw(console, display, display.move_to_end(editor.text()));
      return {std::string(editor.text()), LineEnd::input_lost};
    }
    if (key->kind == KeyKind::resized) {
      if (drawn) {
        draw(console, display,
             display.resize(static_cast<std::size_t>(console.columns()), editor.text(),
                            editor.cursor()));
      }
      continue;
    }
    switch (editor.apply(*key)) {
      case LineEditor::Outcome::accepted:
        if (drawn) draw(console, display, display.redraw(editor.text(), editor.cursor()));
        break;
      case LineEditor::Outcome::bell:
        console.bell();
        break;
      case LineEditor::Outcome::finished:
        if (drawn) {
          draw(console, display, display.finish(editor.text()));
        } else {
          console.end_line();
        }
        return {std::string(editor.text()), LineEnd::entered};
      case LineEditor::Outcome::interrupted:
        if (drawn) draw(console, display, display.move_to_end(editor.text()));
        return {std::string(editor.text()), LineEnd::interrupted};
    }
  }
}

Creation append_to_local_file(std::string_view entry, OpenFiles& files, const AddLocations& at) {
  const AppendingFile file =
      files.open_for_appending(local_file_name, AppendMode::whole_lines, at.open);
  files.write_line(file.handle, entry, at.write);
  files.sync(file.handle, at.write);
  files.close(file.handle, at.close);
  return file.creation;
}

std::string read_piped_entry(Keyboard& keyboard) {
  PipedEntry entry;
  char block[64 * 1024];
  for (;;) {
    const std::size_t got = keyboard.read_input(block);
    if (got == 0 || entry.feed(std::string_view(block, got))) break;
  }
  return std::string(entry.text());
}

}  // namespace

AddOutcome run_add_mode(Console& console, Keyboard& keyboard, OpenFiles& files,
                        const AddLocations& locations) {
  for (std::string_view line : help_screen) {
    console.write(line);
    console.end_line();
  }

  TypedLine typed;
  if (keyboard.is_terminal()) {
    typed = edit_line(console, keyboard);
  } else {
    typed.text = read_piped_entry(keyboard);
    console.end_line();
  }

  switch (typed.end) {
    case LineEnd::entered:
      break;
    case LineEnd::interrupted:
      console.write(break_text);
      return AddOutcome::interrupted;
    case LineEnd::input_lost:
      console.write(break_text);
      console.end_line();
      return AddOutcome::input_lost;
  }

  console.end_line();
  if (typed.text.empty()) return AddOutcome::empty;
  const Creation creation = append_to_local_file(typed.text, files, locations);
  console.end_line();
  console.write(added_confirmation);
  console.end_line();
  return creation == Creation::created ? AddOutcome::created : AddOutcome::added;
}

}  // namespace anscbbs
