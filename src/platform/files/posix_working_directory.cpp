#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/files/posix_path_walk.h"
#include "platform/files/working_directory.h"
#include "platform/posix_descriptor_io.h"

namespace anscbbs {

void change_directory(const std::string& path) {
  // Entered through the descriptor the walk ends on, so that the folder
  // whose links were checked is the one entered.
  const UniqueDescriptor folder(
      open_walked(path, O_PATH | O_DIRECTORY, Names::as_given, OpenWait::as_the_file_does));
  if (!folder.valid() || ::fchdir(folder.get()) != 0) {
    throw std::system_error(errno, std::generic_category());
  }
}

std::string current_directory() {
  char* path = ::getcwd(nullptr, 0);
  if (path == nullptr) return {};
  std::string result(path);
  std::free(path);
  return result;
}

}  // namespace anscbbs
