#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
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
volatile sig_atomic_t resized = 0;
int resize_pipe[2] = {-1, -1};

// Room for the handlers when a fault comes from a stack that has run out.
alignas(16) char fault_stack[64 * 1024];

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

// Without SA_RESTART unless asked: every read and write of the program goes
// on after EINTR. The fault signals run on a stack of their own, since the
// fault may be the program's stack running out.
void set_handler(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

bool ignored_at_start(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Every signal whose default action ends the program, but SIGPIPE and SIGXFSZ,
// which the program ignores so that they show as failed writes.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Raised by the processor for the instruction that faulted.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

bool is_fault(int signal_number) {
  for (int fault : fault_signals) {
    if (fault == signal_number) return true;
  }
  return false;
}

void on_resize(int) {
  const int saved_errno = errno;
  resized = 1;
  if (resize_pipe[1] >= 0) {
    const char note = 'w';
    const ssize_t ignored = write(resize_pipe[1], &note, 1);  // a full pipe has its note already
    (void)ignored;
  }
  errno = saved_errno;
}

// Back in the foreground after a stop: the program's settings and colours again.
void resume_terminal() {
  resumed = 1;
  if (raw_active) tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw_settings);
  if (restore_colours) write_sequence(terminal_sequence::yellow_on_blue);
}

// Only async-signal-safe calls: tcsetattr, write, sigaction, sigprocmask, raise.
void on_signal(int signal_number) {
  const int saved_errno = errno;  // for the code interrupted by SIGCONT or SIGTSTP
  if (signal_number == SIGCONT) {
    resume_terminal();
    errno = saved_errno;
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
  errno = saved_errno;
}

}  // namespace

void install_signal_handlers() {
  // A run from cron or a unit spares itself some hundred calls.
  if (isatty(STDIN_FILENO) != 1 && isatty(STDOUT_FILENO) != 1) return;
  stack_t fault_stack_area{};
  fault_stack_area.ss_sp = fault_stack;
  fault_stack_area.ss_size = sizeof fault_stack;
  const bool own_stack = sigaltstack(&fault_stack_area, nullptr) == 0;
  auto install = [&](int signal_number) {
    if (ignored_at_start(signal_number)) return;
    set_handler(signal_number, on_signal, own_stack && is_fault(signal_number) ? SA_ONSTACK : 0);
  };
  for (int signal_number : ending_signals) install(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    install(signal_number);
  }
  install(SIGTSTP);
  install(SIGCONT);

  // Resizes come through a pipe that the keyboard watches, so that its wait
  // ends at once; other calls are restarted, as nothing else cares. The pipe
  // is kept clear of descriptors 0 to 2: with standard input closed, it would
  // otherwise become the keyboard.
  int made[2];
  if (pipe(made) == 0) {
    for (int end = 0; end < 2; ++end) {
      resize_pipe[end] = fcntl(made[end], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      close(made[end]);
      fcntl(resize_pipe[end], F_SETFL, fcntl(resize_pipe[end], F_GETFL) | O_NONBLOCK);
    }
    if (resize_pipe[0] < 0 || resize_pipe[1] < 0) {
      close(resize_pipe[0]);
      close(resize_pipe[1]);
      resize_pipe[0] = resize_pipe[1] = -1;
    }
  }
  set_handler(SIGWINCH, on_resize, SA_RESTART);
}

int resize_descriptor() { return resize_pipe[0]; }

bool take_resize() {
  if (!resized) return false;
  resized = 0;
  // Emptied after the flag is cleared: a resize that comes meanwhile leaves
  // its note, or sets the flag again.
  char notes[64];
  while (resize_pipe[0] >= 0 && read(resize_pipe[0], notes, sizeof notes) > 0) {
  }
  return true;
}

void set_colours_on_signal(ColoursOnSignal colours) {
  reset_colours = colours != ColoursOnSignal::untouched ? 1 : 0;
  restore_colours = colours == ColoursOnSignal::reset_and_restore ? 1 : 0;
}

RawInput::RawInput() {
  if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;
  raw_settings = saved_settings;
  // Input: no CR-to-LF translation, no flow control, no stripping of bit 8.
  raw_settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  // Local: no line editing, no echo, and no signals from Ctrl-C or Ctrl-Z:
  // the program reads them as keys.
  raw_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  // Output processing stays on, so "\n" still returns to column 1.
  raw_settings.c_cc[VMIN] = 1;
  raw_settings.c_cc[VTIME] = 0;
  // Marked before the change: a signal that lands just after it, before the
  // next statement, must find the settings to put back. One that lands just
  // before it puts back the settings the terminal still has.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  raw_active = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_settings) != 0) raw_active = 0;
}

RawInput::~RawInput() {
  if (!raw_active) return;
  // Unmarked only once the settings are back, for the same reason.
  tcsetattr(STDIN_FILENO, leave_raw_mode, &saved_settings);
  raw_active = 0;
}

}  // namespace anscbbs::terminal_mode
