#include "app/bulletin_preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/colour_codes.h"
#include "platform/terminal_mode.h"

namespace anscbbs {

namespace {

PreviewOutcome unreadable(std::string_view what, const std::string& path, int error_number) {
  return {PreviewOutcome::Kind::unreadable_file,
          std::string(what) + " '" + path + "': " + std::strerror(error_number)};
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool colour_wanted() {
  const char* no_color = std::getenv("NO_COLOR");
  return isatty(STDOUT_FILENO) == 1 && (no_color == nullptr || *no_color == '\0');
}

}  // namespace

PreviewOutcome show_bulletin(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return unreadable("cannot open", path, errno);
  // A directory opens but cannot be read; saying so at the open is clearer.
  struct stat status {};
  if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return unreadable("cannot open", path, EISDIR);
  }

  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return unreadable("cannot read", path, errno);
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }

  const bool colour = colour_wanted();
  const std::string shown = render_colour_codes(text, colour);
  // Interrupted half way, the terminal must not be left in the bulletin's colours.
  if (colour) terminal_mode::set_colours_on_signal(terminal_mode::ColoursOnSignal::reset);
  std::string_view rest = shown;
  while (!rest.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int error_number = put < 0 ? errno : EIO;
      if (colour) terminal_mode::set_colours_on_signal(terminal_mode::ColoursOnSignal::untouched);
      // A reader that went away (`| head`) has all it wanted; saying so is noise.
      if (error_number == EPIPE) return {PreviewOutcome::Kind::output_failed, ""};
      return {PreviewOutcome::Kind::output_failed,
              std::string("cannot write to standard output: ") + std::strerror(error_number)};
    }
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  if (colour) terminal_mode::set_colours_on_signal(terminal_mode::ColoursOnSignal::untouched);
  return {};
}

}  // namespace anscbbs
