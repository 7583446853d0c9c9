#include "platform/terminal/posix_terminal_keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_error_text.h"
#include "platform/text/character_set.h"

namespace anscbbs {

namespace {

// A closed standard input, or one opened for writing only, can give no key;
// poll would still wait on a terminal opened write-only.
bool readable_input() {
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
}

// Errors after which no byte will ever come: the terminal has hung up (EIO),
// or the input is not something that can be read.
bool input_is_gone(int error_number) {
  return error_number == EIO || error_number == EBADF || error_number == EINVAL ||
         error_number == EISDIR;
}

}  // namespace

void TerminalKeyboard::fail(int error_number) const {
  fail_with_error(error_number, read_at_, "standard input", FailureCause::Step::reading_or_writing);
}

TerminalKeyboard::TerminalKeyboard(Location read_at)
    : read_at_(read_at), terminal_(isatty(STDIN_FILENO) == 1), at_end_(!readable_input()) {}

void TerminalKeyboard::discard_typeahead() {
  if (terminal_) tcflush(STDIN_FILENO, TCIFLUSH);
  decoder_.reset();
}

TerminalKeyboard::Input TerminalKeyboard::next_input(
    std::optional<std::chrono::milliseconds> timeout, Resizes resizes) {
  const int resize_fd = resizes == Resizes::reported ? resize_descriptor() : -1;
  for (;;) {
    if (at_end_) return {Arrival::end};
    // Taken before the wait too: a resize whose note was emptied from the
    // pipe with an earlier one still shows in the flag.
    if (resize_fd >= 0 && take_resize()) return {Arrival::resize};
    // Waiting in poll rather than in read also serves a terminal left in
    // non-blocking mode by an earlier program, whose reads fail with EAGAIN.
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {resize_fd, POLLIN, 0}};
    const int ready =
        poll(watched, resize_fd >= 0 ? 2 : 1, timeout ? static_cast<int>(timeout->count()) : -1);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      fail(errno);
    }
    if (ready == 0) return {Arrival::timeout};
    if (watched[0].revents & POLLNVAL) {
      at_end_ = true;
      continue;
    }
    if (watched[0].revents == 0) continue;  // the resize note: taken above
    unsigned char byte;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return {Arrival::byte, byte};
    if (got == 0 || input_is_gone(errno)) {
      at_end_ = true;
      continue;
    }
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    fail(errno);
  }
}

std::optional<unsigned char> TerminalKeyboard::read_byte() {
  const Input input = next_input(std::nullopt, Resizes::ignored);
  if (input.arrival != Arrival::byte) return std::nullopt;
  return input.byte;
}

std::optional<Key> TerminalKeyboard::read_key() {
  // Made at the first key: only then is the locale looked at.
  if (!decoder_) decoder_.emplace(locale_character_set());
  for (;;) {
    if (auto key = decoder_->take()) return key;
    // A lone Esc and the start of a sequence look alike until the next byte
    // comes, or does not come in time; a resize meanwhile waits its turn.
    const bool in_sequence = decoder_->in_sequence();
    const Input input = in_sequence ? next_input(KeyDecoder::lone_escape_timeout, Resizes::ignored)
                                    : next_input(std::nullopt, Resizes::reported);
    switch (input.arrival) {
      case Arrival::byte:
        decoder_->feed(input.byte);
        break;
      case Arrival::resize:
        return Key{KeyKind::resized};
      case Arrival::timeout:
        decoder_->time_passed(KeyDecoder::lone_escape_timeout);
        break;
      case Arrival::end:
        decoder_->time_passed(KeyDecoder::lone_escape_timeout);
        if (auto key = decoder_->take()) return key;
        return std::nullopt;
    }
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
  for (;;) {
    if (at_end_) return 0;
    const ssize_t got = ::read(STDIN_FILENO, into.data(), into.size());
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0 || input_is_gone(errno)) {
      at_end_ = true;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Input left in non-blocking mode by an earlier program.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      poll(&input, 1, -1);
    } else if (errno != EINTR) {
      fail(errno);
    }
  }
}

void TerminalKeyboard::wait_for_key() {
  // The waits belong to the reports: a read that fails ends the wait as the
  // end of input would, rather than raise a second report after the first.
  try {
    if (!terminal_) {
      read_byte();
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
