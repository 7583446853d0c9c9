// anscbbs: writes today's bulletin of birthdays and special occasions for a
// BBS to show its callers, or, with the single word ADD, appends one
// occasion line typed at the keyboard to local.dat; --show previews a
// bulletin in its colours, and --check checks the occasion files.

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/exit_status.h"
#include "app/program.h"
#include "app/system_devices.h"
#include "platform/process_rights.h"
#include "platform/standard_descriptors.h"
#include "platform/standard_streams.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/write_signals.h"

#ifdef _WIN32
#include "platform/win32_text.h"
#endif

namespace {

// One line on standard error with errno's reason, however little else works.
void tell_on_standard_error(const std::string& text) {
  const int error = errno;
  anscbbs::standard_error() << "anscbbs: " + text + ": " + std::strerror(error) + "\n";
}

int run(const std::vector<std::string_view>& arguments) {
  // First of all: a copy installed set-user-ID or set-group-ID must not open
  // a file, /dev/null included, with rights its caller lacks.
  if (!anscbbs::give_up_extra_rights()) {
    tell_on_standard_error("cannot give up the rights of a set-user-ID or set-group-ID program");
    return static_cast<int>(anscbbs::ExitStatus::failure);
  }
  // Before anything opens a file: a closed standard output would otherwise
  // become the first file opened, and the program's messages would land in it.
  if (!anscbbs::open_missing_standard_descriptors()) {
    tell_on_standard_error("cannot open /dev/null");
    return static_cast<int>(anscbbs::ExitStatus::failure);
  }
  anscbbs::ignore_write_signals();
  anscbbs::install_signal_handlers();

  anscbbs::SystemDevices devices;
  return static_cast<int>(anscbbs::run_program(arguments, devices));
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-16, whole whatever the ANSI code page, and as UTF-8
// from here on.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> utf8;
  for (int i = 1; i < argc; ++i) utf8.push_back(anscbbs::utf8_from_wide(argv[i]));
  return run(std::vector<std::string_view>(utf8.begin(), utf8.end()));
}
#else
int main(int argc, char** argv) {
  return run(std::vector<std::string_view>(argv + (argc > 0 ? 1 : argc), argv + argc));
}
#endif
