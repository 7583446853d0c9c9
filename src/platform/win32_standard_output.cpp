#include <windows.h>

#include <system_error>

#include "platform/standard_output.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs {

// The bytes as they are, console or not: what goes to standard output is a
// bulletin or a listing in the encoding asked for, not the console's text.
void write_standard_output(std::string_view bytes) {
  void* const handle = standard_handle(StandardHandle::output);
  if (handle == nullptr) throw std::system_error(ERROR_INVALID_HANDLE, std::system_category());
  while (!bytes.empty()) {
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr)) {
      throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    }
    if (written == 0) throw std::system_error(ERROR_WRITE_FAULT, std::system_category());
    bytes.remove_prefix(written);
  }
}

}  // namespace anscbbs
