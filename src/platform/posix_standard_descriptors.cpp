#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_descriptors.h"

namespace anscbbs {

bool open_missing_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is the one just found closed: those below it
    // are open by now. Not close-on-exec: the descriptor is the program's
    // standard one, as it would have been from the shell.
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != descriptor) {
      close(opened);
      errno = EBADF;
      return false;
    }
  }
  return true;
}

}  // namespace anscbbs
