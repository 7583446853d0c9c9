#include "platform/win32_standard_handles.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/win32_text.h"

namespace anscbbs {

namespace {

// The most units or bytes of one call: the console takes no more at once.
constexpr std::size_t most_at_once = 8192;

bool is_low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

unsigned long write_console_units(HANDLE handle, std::wstring_view units) {
  while (!units.empty()) {
    std::size_t count = std::min(units.size(), most_at_once);
    // A pair of surrogates is one character: never cut between its halves.
    if (count < units.size() && count > 1 && is_low_surrogate(units[count])) --count;
    DWORD written = 0;
    if (!WriteConsoleW(handle, units.data(), static_cast<DWORD>(count), &written, nullptr)) {
      return GetLastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    units.remove_prefix(std::min<std::size_t>(written, units.size()));
  }
  return 0;
}

unsigned long write_file_bytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), most_at_once);
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(count), &written, nullptr)) {
      return GetLastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(std::min<std::size_t>(written, bytes.size()));
  }
  return 0;
}

}  // namespace

void* standard_handle(StandardHandle which) {
  const DWORD names[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE handle = GetStdHandle(names[static_cast<int>(which)]);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool is_console(void* handle) {
  DWORD mode = 0;
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

unsigned long write_all_to_handle(void* handle, std::string_view bytes) {
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  if (bytes.empty()) return 0;
  if (is_console(handle)) return write_console_units(handle, wide_from_utf8(bytes));
  return write_file_bytes(handle, bytes);
}

}  // namespace anscbbs
