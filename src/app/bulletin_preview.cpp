#include "app/bulletin_preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "app/colour_codes.h"
#include "app/quoting.h"
#include "platform/descriptor_io.h"
#include "platform/terminal_mode.h"

namespace anscbbs {

namespace {

[[noreturn]] void unreadable(std::string_view what, const std::string& path, int error_number) {
  throw PreviewError(PreviewError::Kind::unreadable_file,
                     std::string(what) + " " + quoted(path) + ": " + std::strerror(error_number));
}

// Interrupted half way, the terminal must not be left in the bulletin's colours.
class ColoursResetOnSignal {
 public:
  explicit ColoursResetOnSignal(Colours colours) : active_(colours == Colours::shown) {
    if (active_) terminal_mode::set_colours_on_signal(terminal_mode::ColoursOnSignal::reset);
  }
  ~ColoursResetOnSignal() {
    if (active_) terminal_mode::set_colours_on_signal(terminal_mode::ColoursOnSignal::untouched);
  }
  ColoursResetOnSignal(const ColoursResetOnSignal&) = delete;
  ColoursResetOnSignal& operator=(const ColoursResetOnSignal&) = delete;

 private:
  bool active_;
};

}  // namespace

void show_bulletin(const std::string& path, TerminalAbilities abilities) {
  const UniqueDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) unreadable("cannot open", path, errno);
  // A directory opens but cannot be read; saying so at the open is clearer.
  struct stat status {};
  if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    unreadable("cannot open", path, EISDIR);
  }

  std::string text;
  char buffer[8192];
  try {
    while (const std::size_t got = read_some(file.get(), buffer)) text.append(buffer, got);
  } catch (const std::system_error& error) {
    unreadable("cannot read", path, error.code().value());
  }

  const Colours colours = abilities.colour ? Colours::shown : Colours::left_out;
  const std::string shown = render_colour_codes(text, colours);
  const ColoursResetOnSignal guard(colours);
  try {
    write_all(STDOUT_FILENO, shown);
  } catch (const std::system_error& error) {
    throw PreviewError(
        PreviewError::Kind::output_failed,
        std::string("cannot write to standard output: ") + std::strerror(error.code().value()));
  }
}

}  // namespace anscbbs
