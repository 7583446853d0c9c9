#include <windows.h>

#include <algorithm>
#include <system_error>

#include "platform/standard_output.h"
#include "platform/win32_error_text.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

namespace {

// Windows' error codes in the system's words as UTF-8 (win32_error_reason),
// whatever the ANSI code page, with no closing full stop and line end.
class Win32ErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "win32"; }
  std::string message(int code) const override {
    return win32_error_reason(static_cast<unsigned long>(code));
  }
};

[[noreturn]] void fail(unsigned long error_code) {
  static const Win32ErrorCategory category;
  throw std::system_error(static_cast<int>(error_code), category);
}

}  // namespace

// The bytes as they are, console or not: what goes to standard output is a
// bulletin or a listing in the encoding asked for, not the console's text. A
// reader of a pipe that has gone makes the write fail (ERROR_NO_DATA).
void write_standard_output(std::string_view bytes) {
  void* const handle = standard_handle(StandardHandle::output);
  if (handle == nullptr) fail(ERROR_INVALID_HANDLE);
  while (!bytes.empty()) {
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr)) fail(GetLastError());
    if (written == 0) fail(ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
  }
}

}  // namespace anscbbs
