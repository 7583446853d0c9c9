#include "platform/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>
#include <string_view>

#include "platform/terminal_sequences.h"

namespace anscbbs::terminal_mode {

namespace {

// Shared with the signal handlers, which may read them at any moment.
termios saved_settings;
termios raw_settings;
volatile sig_atomic_t raw_active = 0;
volatile sig_atomic_t reset_colours = 0;
volatile sig_atomic_t restore_colours = 0;  // on SIGCONT
volatile sig_atomic_t resumed = 0;          // SIGCONT came since the last attempt to stop

// Leaving raw mode, on every path, drops what was typed and not yet read: the
// rest of a paste must not reach the shell as commands.
constexpr int leave_raw_mode = TCSAFLUSH;

void write_sequence(std::string_view sequence) {
  const ssize_t ignored = write(STDOUT_FILENO, sequence.data(), sequence.size());
  (void)ignored;
}

void restore_terminal() {
  if (raw_active) tcsetattr(STDIN_FILENO, leave_raw_mode, &saved_settings);
  if (reset_colours) write_sequence(terminal_sequence::reset_colours);
}

void on_signal(int signal_number);

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Back in the foreground after a stop: the program's settings and colours again.
void resume_terminal() {
  resumed = 1;
  if (raw_active) tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw_settings);
  if (restore_colours) write_sequence(terminal_sequence::yellow_on_blue);
}

// Only async-signal-safe calls: tcsetattr, write, sigaction, sigprocmask, raise.
void on_signal(int signal_number) {
  if (signal_number == SIGCONT) {
    resume_terminal();
    return;
  }
  restore_terminal();
  set_handler(signal_number, SIG_DFL);
  // A signal is blocked while its handler runs; unblocked, the raised one
  // takes its effect here and now. Left blocked, SIGTSTP would stay pending
  // until this handler, installed again below, had returned, and then only
  // call it once more instead of stopping the program.
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  resumed = 0;
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  // Back here only after SIGTSTP: continued, or never stopped.
  if (signal_number == SIGTSTP) {
    set_handler(SIGTSTP, on_signal);
    // The system ignores SIGTSTP in an orphaned process group (the program
    // run straight from a session leader); no SIGCONT then follows.
    if (!resumed) resume_terminal();
  }
}

}  // namespace

void install_signal_handlers() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) {
    set_handler(signal_number, on_signal);
  }
}

void set_colours_on_signal(ColoursOnSignal colours) {
  reset_colours = colours != ColoursOnSignal::untouched ? 1 : 0;
  restore_colours = colours == ColoursOnSignal::reset_and_restore ? 1 : 0;
}

RawInput::RawInput() {
  if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;
  raw_settings = saved_settings;
  // Input: no CR-to-LF translation, no flow control, no stripping of bit 8.
  raw_settings.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  // Local: no line editing, no echo, and no signals from Ctrl-C or Ctrl-Z:
  // the program reads them as keys.
  raw_settings.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  // Output processing stays on, so "\n" still returns to column 1.
  raw_settings.c_cc[VMIN] = 1;
  raw_settings.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_settings) == 0) raw_active = 1;
}

RawInput::~RawInput() {
  if (!raw_active) return;
  tcsetattr(STDIN_FILENO, leave_raw_mode, &saved_settings);
  raw_active = 0;
}

}  // namespace anscbbs::terminal_mode
