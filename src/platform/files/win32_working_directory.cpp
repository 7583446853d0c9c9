#include <windows.h>

#include <string>
#include <system_error>

#include "platform/files/win32_path_walk.h"
#include "platform/files/working_directory.h"
#include "platform/win32_error_text.h"
#include "platform/win32_text.h"

namespace anscbbs {

namespace {

// Windows' error codes told in the system's words, without its closing
// full stop and line end.
class Win32Errors final : public std::error_category {
 public:
  const char* name() const noexcept override { return "win32"; }
  std::string message(int code) const override {
    return win32_error_reason(static_cast<unsigned long>(code));
  }
};

[[noreturn]] void fail_with_last_error() {
  static const Win32Errors errors;
  throw std::system_error(static_cast<int>(GetLastError()), errors);
}

}  // namespace

void change_directory(const std::string& path) {
  // The walk looks at the links on the path as any open does; the folder
  // is then entered by its name.
  const HANDLE folder =
      open_walked(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (folder == INVALID_HANDLE_VALUE) {
    fail_with_last_error();
  }
  CloseHandle(folder);
  if (!SetCurrentDirectoryW(wide_from_utf8(path).c_str())) {
    fail_with_last_error();
  }
}

std::string current_directory() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return {};
  std::wstring path(length, L'\0');
  const DWORD written = GetCurrentDirectoryW(length, path.data());
  if (written == 0 || written >= length) return {};
  path.resize(written);
  return utf8_from_wide(path);
}

}  // namespace anscbbs
