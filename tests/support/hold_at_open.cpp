// Loaded with LD_PRELOAD into the program under test, which opens every file
// it reads or writes with openat: an open of a file whose last path
// component is ANSCBBS_HOLD_AT_OPEN first writes one byte to the descriptor
// ANSCBBS_HOLD_TELL and then waits for one byte on the descriptor
// ANSCBBS_HOLD_WAIT, so that a test can act at that one point of a run
// (rename a file over the bulletin between the passes) while the program
// waits.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

const char* hold_name = nullptr;
int tell = -1;
int wait_for = -1;

__attribute__((constructor)) void read_settings() {
  hold_name = std::getenv("ANSCBBS_HOLD_AT_OPEN");
  if (const char* fd = std::getenv("ANSCBBS_HOLD_TELL")) tell = std::atoi(fd);
  if (const char* fd = std::getenv("ANSCBBS_HOLD_WAIT")) wait_for = std::atoi(fd);
}

void hold_if_named(const char* path) {
  if (hold_name == nullptr || tell < 0 || wait_for < 0) return;
  const char* slash = std::strrchr(path, '/');
  if (std::strcmp(slash != nullptr ? slash + 1 : path, hold_name) != 0) return;
  char byte = 'h';
  while (write(tell, &byte, 1) < 0) {
  }
  while (read(wait_for, &byte, 1) < 0) {
  }
}

using OpenAt = int (*)(int, const char*, int, ...);

mode_t mode_of(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
  static const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_of(flags, arguments);
  va_end(arguments);
  hold_if_named(path);
  return real(folder, path, flags, mode);
}
