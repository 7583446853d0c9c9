#include "platform/files/system_files.h"
#include "platform/files/win32_file_reader.h"
#include "platform/files/win32_file_system.h"

namespace anscbbs {

std::unique_ptr<FileSystem> make_system_file_system() {
  return std::make_unique<Win32FileSystem>();
}

std::unique_ptr<FileReader> make_system_file_reader(ReadFiles files) {
  return std::make_unique<Win32FileReader>(files);
}

}  // namespace anscbbs
