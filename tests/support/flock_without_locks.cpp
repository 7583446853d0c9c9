// Loaded with LD_PRELOAD into the program under test: every lock fails with
// ENOLCK, flock and fcntl's record locks alike, as on a file system that
// offers no locks (some NFS and FUSE mounts), so that tests can run the
// program as it runs there. Every other fcntl command goes to the system.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool is_lock_command(int command) {
  switch (command) {
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
      return true;
    default:
      return false;
  }
}

using Fcntl = int (*)(int, int, ...);

// On a 32-bit system built with a 64-bit off_t or time_t, <fcntl.h> gives
// fcntl the symbol of its 64-bit form, and fcntl64 the same one: a single
// definition then takes the program's calls, and is passed on by that name.
#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
constexpr const char* fcntl_symbol = "__fcntl_time64";
#elif defined(__USE_FILE_OFFSET64) && defined(__REDIRECT)
constexpr const char* fcntl_symbol = "fcntl64";
#else
constexpr const char* fcntl_symbol = "fcntl";
#define ANSCBBS_FCNTL64_OF_ITS_OWN 1
#endif

// fcntl's third argument is an int or a pointer, as the command says; both
// travel as a pointer-sized word.
int forward(Fcntl next, int descriptor, int command, void* argument) {
  if (is_lock_command(command)) {
    errno = ENOLCK;
    return -1;
  }
  return next(descriptor, command, argument);
}

}  // namespace

extern "C" int flock(int, int) {
  errno = ENOLCK;
  return -1;
}

extern "C" int fcntl(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  static const auto next = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, fcntl_symbol));
  return forward(next, descriptor, command, argument);
}

#ifdef ANSCBBS_FCNTL64_OF_ITS_OWN
extern "C" int fcntl64(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  static const auto next = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl64"));
  return forward(next, descriptor, command, argument);
}
#endif
