#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/terminal/posix_resize_notification.h"
#include "platform/terminal/posix_terminal_state.h"
#include "platform/terminal/terminal_sequences.h"
#include "platform/terminal/terminal_signals.h"

namespace anscbbs {

namespace {

volatile sig_atomic_t resumed = 0;  // SIGCONT came since the last attempt to stop

// Room for the handlers when a fault comes from a stack that has run out.
alignas(16) char fault_stack[64 * 1024];

// A terminal that takes no output (its reader stalled, or stopped by XOFF)
// blocks the colour reset's write, and the wait of the settings' change for
// the output to drain, for as long as it likes. The restore is given a bound:
// a timer, made at start since making one is not safe in a handler, whose
// signal interrupts the step that blocks; the steps still to come are then
// left out. It fires again each interval, in case the first came just
// before a step began to wait. Without a timer (none could be made) the
// restore waits as the terminal does.
constexpr long restore_interval_ns = 200'000'000;
constexpr int restore_timer_signal = SIGALRM;
timer_t restore_timer;
bool have_restore_timer = false;
volatile sig_atomic_t restore_overdue = 0;

void on_restore_timer(int) { restore_overdue = 1; }

void set_restore_timer(long interval_ns) {
  const itimerspec times{{0, interval_ns}, {0, interval_ns}};
  timer_settime(restore_timer, 0, &times, nullptr);
}

void restore_terminal() {
  if (!terminal_state::raw_active && !terminal_state::reset_colours) return;
  struct sigaction on_timer {};
  on_timer.sa_handler = on_restore_timer;
  // On the handlers' own stack when there is one: the program's may have run out.
  on_timer.sa_flags = SA_ONSTACK;
  sigemptyset(&on_timer.sa_mask);
  struct sigaction previous {};
  sigaction(restore_timer_signal, &on_timer, &previous);
  // The timer's signal may be the one being handled, and so blocked.
  sigset_t timer_only, previous_mask;
  sigemptyset(&timer_only);
  sigaddset(&timer_only, restore_timer_signal);
  sigprocmask(SIG_UNBLOCK, &timer_only, &previous_mask);
  restore_overdue = 0;
  if (have_restore_timer) set_restore_timer(restore_interval_ns);

  if (terminal_state::raw_active &&
      (restore_overdue || tcsetattr(STDIN_FILENO, terminal_state::leave_raw_mode,
                                    &terminal_state::saved_settings) != 0)) {
    // The settings come back all the same, without waiting for the output;
    // what was typed ahead is dropped as the wait would have dropped it.
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_state::saved_settings);
  }
  if (terminal_state::reset_colours && !restore_overdue) {
    terminal_state::write_sequence(terminal_sequence::reset_colours);
  }

  if (have_restore_timer) set_restore_timer(0);
  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  sigaction(restore_timer_signal, &previous, nullptr);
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

// Back in the foreground after a stop: the program's settings and colours again.
void resume_terminal() {
  resumed = 1;
  if (terminal_state::raw_active) tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminal_state::raw_settings);
  if (terminal_state::restore_colours)
    terminal_state::write_sequence(terminal_sequence::yellow_on_blue);
}

// Only async-signal-safe calls: tcsetattr, tcflush, write, sigaction,
// sigprocmask, timer_settime, raise.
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
  sigevent on_expiry{};
  on_expiry.sigev_notify = SIGEV_SIGNAL;
  on_expiry.sigev_signo = restore_timer_signal;
  have_restore_timer = timer_create(CLOCK_MONOTONIC, &on_expiry, &restore_timer) == 0;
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
  install_resize_notification();
}

}  // namespace anscbbs
