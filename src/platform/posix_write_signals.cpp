#include <csignal>

#include "platform/write_signals.h"

namespace anscbbs {

void ignore_write_signals() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace anscbbs
