#include "platform/terminal/posix_resize_notification.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal/posix_terminal_state.h"

namespace anscbbs {

namespace {

void on_resize(int) {
  const int saved_errno = errno;
  terminal_state::resized = 1;
  if (terminal_state::resize_pipe[1] >= 0) {
    const char note = 'w';
    const ssize_t ignored =
        write(terminal_state::resize_pipe[1], &note, 1);  // a full pipe has its note already
    (void)ignored;
  }
  errno = saved_errno;
}

}  // namespace

void install_resize_notification() {
  // Resizes come through a pipe that the keyboard watches, so that its wait
  // ends at once; other calls are restarted, as nothing else cares. The pipe
  // is kept clear of descriptors 0 to 2: with standard input closed, it would
  // otherwise become the keyboard.
  int made[2];
  if (pipe(made) == 0) {
    for (int end = 0; end < 2; ++end) {
      terminal_state::resize_pipe[end] = fcntl(made[end], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      close(made[end]);
      fcntl(terminal_state::resize_pipe[end], F_SETFL,
            fcntl(terminal_state::resize_pipe[end], F_GETFL) | O_NONBLOCK);
    }
    if (terminal_state::resize_pipe[0] < 0 || terminal_state::resize_pipe[1] < 0) {
      close(terminal_state::resize_pipe[0]);
      close(terminal_state::resize_pipe[1]);
      terminal_state::resize_pipe[0] = terminal_state::resize_pipe[1] = -1;
    }
  }
  struct sigaction action {};
  action.sa_handler = on_resize;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

int resize_descriptor() { return terminal_state::resize_pipe[0]; }

bool take_resize() {
  if (!terminal_state::resized) return false;
  terminal_state::resized = 0;
  // Emptied after the flag is cleared: a resize that comes meanwhile leaves
  // its note, or sets the flag again.
  char notes[64];
  while (terminal_state::resize_pipe[0] >= 0 &&
         read(terminal_state::resize_pipe[0], notes, sizeof notes) > 0) {
  }
  return true;
}

}  // namespace anscbbs
