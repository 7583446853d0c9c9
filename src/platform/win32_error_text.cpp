#include "platform/win32_error_text.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32_text.h"

namespace anscbbs {

std::string_view failure_text_for_win32_error(unsigned long error_code) {
  switch (error_code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_CANT_RESOLVE_FILENAME:
      return failure_text::path_not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIRECTORY:
      return failure_text::path_file_access_error;
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return failure_text::permission_denied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return failure_text::disk_full;
    case ERROR_TOO_MANY_OPEN_FILES:
      return failure_text::too_many_files;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
      return failure_text::bad_file_name;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DEV_NOT_EXIST:
      return failure_text::device_unavailable;
    case ERROR_SEM_TIMEOUT:
    case ERROR_TIMEOUT:
      return failure_text::device_timeout;
    default:
      return failure_text::device_io_error;
  }
}

std::string win32_error_reason(unsigned long error_code) {
  wchar_t* words = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring reason;
  if (length > 0 && words != nullptr) reason.assign(words, length);
  LocalFree(words);
  while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n' ||
                             reason.back() == L' ' || reason.back() == L'.')) {
    reason.pop_back();
  }
  if (reason.empty()) {
    char code[32];
    std::snprintf(code, sizeof code, "system error 0x%08lX", error_code);
    return code;
  }
  return utf8_from_wide(reason);
}

FailureCause cause_of_win32_error(unsigned long error_code, std::string_view subject,
                                  FailureCause::Step step) {
  return {std::string(subject), step, win32_error_reason(error_code),
          error_code == ERROR_FILE_NOT_FOUND || error_code == ERROR_PATH_NOT_FOUND};
}

void fail_with_win32_error(unsigned long error_code, Location where, std::string_view subject,
                           FailureCause::Step step) {
  throw Failure(failure_text_for_win32_error(error_code), where,
                cause_of_win32_error(error_code, subject, step));
}

}  // namespace anscbbs
