#include "platform/terminal/win32_console_keyboard.h"

#include <windows.h>

#include <algorithm>
#include <span>

#include "platform/terminal/win32_console_state.h"
#include "platform/terminal/win32_key_events.h"
#include "platform/text/character_set.h"
#include "platform/win32_error_text.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

namespace {

// Errors after which no byte will ever come: the writer of the pipe has
// gone, or the handle is nothing that can be read.
bool input_is_gone(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_INVALID_HANDLE ||
         error == ERROR_ACCESS_DENIED || error == ERROR_NO_DATA;
}

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(Location read_at)
    : read_at_(read_at),
      input_(standard_handle(StandardHandle::input)),
      console_(is_console(input_)),
      at_end_(input_ == nullptr) {}

ConsoleKeyboard::~ConsoleKeyboard() { set_input_mode(InputMode::line_mode); }

void ConsoleKeyboard::fail(unsigned long error_code) const {
  fail_with_win32_error(error_code, read_at_, "standard input",
                        FailureCause::Step::reading_or_writing);
}

void ConsoleKeyboard::discard_typeahead() {
  if (console_) FlushConsoleInputBuffer(input_);
  keys_.clear();
  decoder_.reset();
}

std::optional<Key> ConsoleKeyboard::read_console_key() {
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (at_end_) return std::nullopt;
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got)) {
      const DWORD error = GetLastError();
      if (input_is_gone(error)) {
        at_end_ = true;
        continue;
      }
      fail(error);
    }
    if (got == 0) continue;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return Key{KeyKind::resized};
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    const std::optional<Key> key =
        key_of_console_event({event.bKeyDown != 0, event.wVirtualKeyCode, event.uChar.UnicodeChar,
                              event.dwControlKeyState});
    if (!key) continue;
    // A key held down comes as one event with its count.
    for (WORD i = 0; i < (event.wRepeatCount > 0 ? event.wRepeatCount : 1); ++i) {
      keys_.push_back(*key);
    }
  }
}

std::optional<Key> ConsoleKeyboard::read_piped_key() {
  if (!decoder_) decoder_.emplace(locale_character_set());
  for (;;) {
    if (auto key = decoder_->take()) return key;
    char byte;
    if (read_input(std::span<char>(&byte, 1)) == 0) {
      // A pipe keeps no time between its bytes: an Esc it ends with is a key.
      decoder_->time_passed(KeyDecoder::lone_escape_timeout);
      return decoder_->take();
    }
    decoder_->feed(static_cast<unsigned char>(byte));
  }
}

std::optional<Key> ConsoleKeyboard::read_key() {
  return console_ ? read_console_key() : read_piped_key();
}

std::size_t ConsoleKeyboard::read_input(std::span<char> into) {
  while (!at_end_) {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1U << 20));
    if (ReadFile(input_, into.data(), wanted, &got, nullptr)) {
      if (got > 0) return got;
      at_end_ = true;
    } else if (const DWORD error = GetLastError(); input_is_gone(error)) {
      at_end_ = true;
    } else {
      fail(error);
    }
  }
  return 0;
}

void ConsoleKeyboard::set_input_mode(InputMode mode) {
  if (!console_) return;
  if (mode == InputMode::raw) {
    if (console_state::raw_active) return;
    DWORD user_mode = 0;
    if (!GetConsoleMode(input_, &user_mode)) return;
    console_state::saved_input_mode = user_mode;
    // Marked before the change, so that the handler puts back what the user had.
    console_state::raw_active = true;
    if (!SetConsoleMode(input_, raw_console_input_mode(user_mode))) {
      console_state::raw_active = false;
    }
  } else if (console_state::raw_active.exchange(false)) {
    // Leaving raw mode drops what was typed and not read: the rest of a
    // paste must not reach the shell as commands.
    SetConsoleMode(input_, console_state::saved_input_mode.load());
    FlushConsoleInputBuffer(input_);
  }
}

void ConsoleKeyboard::wait_for_key() {
  // The waits belong to the reports: a read that fails ends the wait as the
  // end of input would, rather than raise a second report after the first.
  try {
    if (!console_) {
      char byte;
      read_input(std::span<char>(&byte, 1));
      return;
    }
    const RawKeys raw(*this);
    std::optional<Key> key;
    do {
      key = read_key();
    } while (key && key->kind == KeyKind::resized);
  } catch (const Failure&) {
    at_end_ = true;
  }
}

}  // namespace anscbbs
