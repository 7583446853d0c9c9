#include "platform/working_directory.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace anscbbs {

void change_directory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) throw std::system_error(errno, std::generic_category());
}

}  // namespace anscbbs
