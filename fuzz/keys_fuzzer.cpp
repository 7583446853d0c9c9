// Arbitrary terminal bytes and pauses through the key decoder, the keys
// through the line editor, and the editor's line through the display, played
// on a model terminal of any width.
//
// Input: byte 0 the terminal's width (1 + value); then the bytes the terminal
// sends, where FFh FFh is the byte FFh and FFh followed by t is a pause of t ms.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "add/line_display.h"
#include "add/line_editor.h"
#include "invariant.h"
#include "platform/terminal/key_decoder.h"
#include "support/model_terminal.h"

namespace {

using namespace anscbbs;

using fuzzing::check;

bool is_character_byte(unsigned char byte) {
  return (byte >= 0x20 && byte <= 0x7E) || byte >= 0x80;
}

using testing::ModelTerminal;

// The screen shows the line from its first cell, and nothing after it.
void check_screen(const ModelTerminal& terminal, std::string_view text) {
  const std::string screen = terminal.screen();
  check(screen.substr(0, text.size()) == text, "the screen shows the line");
  check(screen.find_first_not_of('\0', text.size()) == std::string::npos,
        "nothing is left behind the line");
}

// One key on the editor, against what each key promises.
void check_key(LineEditor& editor, Key key) {
  const std::string before(editor.text());
  const std::size_t cursor = editor.cursor();
  const bool inserting = editor.inserting();
  const LineEditor::Outcome outcome = editor.apply(key);
  const std::string_view after = editor.text();

  check(after.size() <= LineEditor::max_length, "the line holds at most 255 characters");
  check(editor.cursor() <= after.size(), "the cursor stays within the line");
  if (outcome != LineEditor::Outcome::accepted) {
    check(after == before && editor.cursor() == cursor && editor.inserting() == inserting,
          "a refused key, Enter and Ctrl-C change nothing");
  }
  check((outcome == LineEditor::Outcome::finished) == (key.kind == KeyKind::enter),
        "only Enter finishes the line");
  check((outcome == LineEditor::Outcome::interrupted) == (key.kind == KeyKind::interrupt),
        "only Ctrl-C interrupts");
  if (key.kind == KeyKind::other) check(outcome == LineEditor::Outcome::bell, "other keys ring");
  if (outcome != LineEditor::Outcome::accepted) return;

  switch (key.kind) {
    case KeyKind::character:
      check(after[editor.cursor() - 1] == static_cast<char>(key.byte) &&
                editor.cursor() == cursor + 1,
            "a typed character stands left of the cursor");
      check(after.size() ==
                (inserting || cursor == before.size() ? before.size() + 1 : before.size()),
            "inserting lengthens the line, overtyping only at its end");
      break;
    case KeyKind::home:
      check(editor.cursor() == 0 && after == before, "Home");
      break;
    case KeyKind::end:
      check(editor.cursor() == after.size() && after == before, "End");
      break;
    case KeyKind::escape:
      check(after.empty() && editor.cursor() == 0, "Esc erases the line");
      break;
    case KeyKind::ctrl_end:
      check(after == before.substr(0, cursor) && editor.cursor() == cursor, "Ctrl-End");
      break;
    case KeyKind::insert:
      check(editor.inserting() != inserting && after == before, "Ins switches the mode");
      break;
    case KeyKind::tab:
      check(editor.cursor() % LineEditor::tab_width == 0 && editor.cursor() > cursor &&
                editor.cursor() - cursor <= LineEditor::tab_width,
            "Tab goes to the next tab stop");
      for (std::size_t i = cursor; i < editor.cursor(); ++i)
        check(after[i] == ' ', "Tab puts blanks");
      break;
    case KeyKind::backspace:
      check(editor.cursor() + 1 == cursor && after.size() + 1 == before.size(), "Backspace");
      break;
    case KeyKind::del:
      check(editor.cursor() == cursor && after.size() + 1 == before.size(), "Del");
      break;
    case KeyKind::left:
      check(editor.cursor() + 1 == cursor && after == before, "Left");
      break;
    case KeyKind::right:
      check(editor.cursor() == cursor + 1, "Right");
      check(after == before || (after == before + " " && cursor == before.size()),
            "Right at the end adds a blank");
      break;
    case KeyKind::ctrl_left:
    case KeyKind::ctrl_right:
      check(after == before && editor.cursor() != cursor, "word moves move");
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t width = 1 + data[0];
  KeyDecoder decoder;
  KeyDecoder batch;  // the same bytes, its keys taken only at the end
  std::vector<Key> keys;
  LineEditor editor;
  LineDisplay display(width);
  ModelTerminal terminal(width);

  const auto take_keys = [&] {
    while (const std::optional<Key> key = decoder.take()) {
      keys.push_back(*key);
      if (key->kind == KeyKind::character) check(is_character_byte(key->byte), "a character key");
      check_key(editor, *key);
      switch (key->kind == KeyKind::enter ? 0 : key->kind == KeyKind::interrupt ? 1 : 2) {
        case 0:
          terminal.play(display.finish(editor.text()));
          check_screen(terminal, editor.text());
          check(terminal.column() == 0 &&
                    terminal.row() ==
                        (editor.text().empty() ? 1 : (editor.text().size() - 1) / width + 1),
                "Enter leaves the cursor at the start of the row below the line");
          // The next line starts on a fresh model screen, as on a new row.
          editor = LineEditor{};
          display = LineDisplay(width);
          terminal = ModelTerminal(width);
          break;
        case 1:
          terminal.play(display.move_to_end(editor.text()));
          check_screen(terminal, editor.text());
          check(terminal.row() == editor.text().size() / width &&
                    terminal.column() == editor.text().size() % width,
                "Ctrl-C leaves the cursor behind the line");
          break;
        default:
          terminal.play(display.redraw(editor.text(), editor.cursor()));
          check_screen(terminal, editor.text());
          check(terminal.row() == editor.cursor() / width &&
                    terminal.column() == editor.cursor() % width,
                "the cursor drawn where the editor has it");
      }
    }
  };

  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] != 0xFF) {
      const std::chrono::milliseconds pause(data[++i]);
      decoder.time_passed(pause);
      batch.time_passed(pause);
      if (pause >= KeyDecoder::lone_escape_timeout)
        check(!decoder.in_sequence(), "a pause ends a sequence");
    } else {
      if (data[i] == 0xFF && i + 1 < size) ++i;  // FFh FFh, or a last FFh alone
      const bool was_in_sequence = decoder.in_sequence();
      const std::size_t keys_before = keys.size();
      decoder.feed(data[i]);
      batch.feed(data[i]);
      take_keys();
      if (!was_in_sequence && is_character_byte(data[i])) {
        check(keys.size() == keys_before + 1 && keys.back() == Key{KeyKind::character, data[i]},
              "a character between keys is that character");
      }
      check(keys.size() <= keys_before + 2, "one byte ends at most two keys");
    }
    take_keys();
  }
  decoder.time_passed(KeyDecoder::lone_escape_timeout);
  batch.time_passed(KeyDecoder::lone_escape_timeout);
  take_keys();
  check(!decoder.in_sequence(), "the end of input ends a sequence");

  std::vector<Key> batch_keys;
  while (const std::optional<Key> key = batch.take()) batch_keys.push_back(*key);
  check(batch_keys == keys, "keys do not depend on when they are taken");
  return 0;
}
