#include "platform/working_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace anscbbs {

void change_directory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) throw std::system_error(errno, std::generic_category());
}

std::string current_directory() {
  char* path = ::getcwd(nullptr, 0);
  if (path == nullptr) return {};
  std::string result(path);
  std::free(path);
  return result;
}

}  // namespace anscbbs
