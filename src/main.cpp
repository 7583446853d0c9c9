// anscbbs: writes today's bulletin of birthdays and special occasions for a
// BBS to show its callers, or, with the single word ADD, appends one
// occasion line typed at the keyboard to local.dat; --show previews a
// bulletin in its colours, and --check checks the occasion files.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/exit_status.h"
#include "app/program.h"
#include "app/system_devices.h"
#include "platform/process_rights.h"
#include "platform/standard_descriptors.h"
#include "platform/terminal/terminal_signals.h"

namespace {

// One line on standard error with errno's reason, however little else works.
void tell_on_standard_error(const std::string& text) {
  const int error = errno;
  const std::string message = "anscbbs: " + text + ": " + std::strerror(error) + "\n";
  const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
}

}  // namespace

int main(int argc, char** argv) {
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
  // A file-size limit or a vanished reader shows as a failed write, reported
  // like any other, rather than killing the program mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  anscbbs::install_signal_handlers();

  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
  anscbbs::SystemDevices devices;
  return static_cast<int>(anscbbs::run_program(arguments, devices));
}
