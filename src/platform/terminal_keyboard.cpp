#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/descriptor_io.h"
#include "platform/system_error_text.h"

namespace anscbbs {

void TerminalKeyboard::fail(int error_number) const {
  throw Failure(failure_text_for_error(error_number), read_at_,
                {"standard input", FailureCause::Step::using_it, error_number, {}});
}

TerminalKeyboard::TerminalKeyboard(Location read_at)
    : read_at_(read_at), terminal_(isatty(STDIN_FILENO) == 1) {}

void TerminalKeyboard::discard_typeahead() {
  if (terminal_) tcflush(STDIN_FILENO, TCIFLUSH);
  decoder_ = KeyDecoder{};
}

std::optional<unsigned char> TerminalKeyboard::read_byte_within(
    std::optional<std::chrono::milliseconds> timeout) {
  if (at_end_) return std::nullopt;
  if (timeout) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready;
    do {
      ready = poll(&input, 1, static_cast<int>(timeout->count()));
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return std::nullopt;
  }
  unsigned char byte;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got == 0) {
      at_end_ = true;
      return std::nullopt;
    }
    if (errno == EINTR) continue;
    if (errno == EIO) {  // the terminal has gone away: no more keys will come
      at_end_ = true;
      return std::nullopt;
    }
    fail(errno);
  }
}

std::optional<Key> TerminalKeyboard::read_key() {
  for (;;) {
    if (auto key = decoder_.take()) return key;
    if (at_end_) return std::nullopt;
    if (decoder_.in_sequence()) {
      // A lone Esc and the start of a sequence look alike until the next
      // byte comes, or does not come in time.
      if (auto byte = read_byte_within(KeyDecoder::lone_escape_timeout)) {
        decoder_.feed(*byte);
      } else {
        decoder_.time_passed(KeyDecoder::lone_escape_timeout);
      }
      continue;
    }
    auto byte = read_byte_within(std::nullopt);
    if (!byte) {
      decoder_.time_passed(KeyDecoder::lone_escape_timeout);
      if (auto key = decoder_.take()) return key;
      return std::nullopt;
    }
    decoder_.feed(*byte);
  }
}

void TerminalKeyboard::set_input_mode(InputMode mode) {
  if (mode == InputMode::raw) {
    if (!raw_) raw_.emplace();
  } else {
    raw_.reset();
  }
}

std::size_t TerminalKeyboard::read_input(std::span<char> into) {
  if (at_end_) return 0;
  try {
    const std::size_t got = read_some(STDIN_FILENO, into);
    if (got == 0) at_end_ = true;
    return got;
  } catch (const std::system_error& error) {
    fail(error.code().value());
  }
}

void TerminalKeyboard::wait_for_key() {
  if (!terminal_) {
    read_byte_within(std::nullopt);
    return;
  }
  const RawKeys raw(*this);
  read_key();
}

}  // namespace anscbbs
