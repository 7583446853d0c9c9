#include "app/bulletin_preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "app/colour_codes.h"
#include "platform/character_set.h"
#include "platform/colours_on_signal.h"
#include "platform/descriptor_io.h"
#include "platform/quoting.h"
#include "platform/terminal_text.h"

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

  // Block by block, so that any size (or /dev/zero) takes the same memory.
  const Colours colours = abilities.colour ? Colours::shown : Colours::left_out;
  const ColoursResetOnSignal guard(colours);
  ColourCodeRenderer renderer(colours);
  std::string shown;
  std::string written;  // shown, in the terminal's character set
  const CharacterSet characters = locale_character_set();
  const auto write_shown = [&] {
    written.clear();
    append_terminal_text(shown, characters, written);
    write_all(STDOUT_FILENO, written);
  };
  char block[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    try {
      got = read_some(file.get(), block);
    } catch (const std::system_error& error) {
      // What was shown of the file does not leave the terminal in its colours.
      shown.clear();
      renderer.finish(shown);
      try {
        write_shown();
      } catch (const std::system_error&) {
        // The read's failure is the one to tell.
      }
      unreadable("cannot read", path, error.code().value());
    }
    shown.clear();
    if (got == 0) {
      renderer.finish(shown);
    } else {
      renderer.feed(std::string_view(block, got), shown);
    }
    try {
      write_shown();
    } catch (const std::system_error& error) {
      throw PreviewError(PreviewError::Kind::output_failed,
                         std::string("write error: ") + std::strerror(error.code().value()));
    }
    if (got == 0) return;
  }
}

}  // namespace anscbbs
