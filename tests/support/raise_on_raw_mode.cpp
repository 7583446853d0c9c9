// Loaded with LD_PRELOAD into the program under test: the first tcsetattr
// that makes the terminal raw raises the signal numbered by
// ANSCBBS_RAISE_ON_RAW_MODE as soon as the settings have taken effect, so a
// test can deliver a signal at the one moment that a timed kill hits only now
// and then: the terminal already raw, the program's next statement not yet run.

#include <dlfcn.h>
#include <termios.h>

#include <csignal>
#include <cstdlib>

namespace {

using Tcsetattr = int (*)(int, int, const termios*);

int signal_to_raise = 0;

__attribute__((constructor)) void read_signal_number() {
  if (const char* number = std::getenv("ANSCBBS_RAISE_ON_RAW_MODE")) {
    signal_to_raise = std::atoi(number);
  }
}

}  // namespace

extern "C" int tcsetattr(int descriptor, int when, const termios* settings) {
  static const auto real = reinterpret_cast<Tcsetattr>(dlsym(RTLD_NEXT, "tcsetattr"));
  const int result = real(descriptor, when, settings);
  if (result == 0 && signal_to_raise != 0 && (settings->c_lflag & ICANON) == 0) {
    const int number = signal_to_raise;
    signal_to_raise = 0;  // once: the program's own handler sets raw mode again after a stop
    std::raise(number);
  }
  return result;
}
