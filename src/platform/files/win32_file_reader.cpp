#include "platform/files/win32_file_reader.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/files/win32_path_walk.h"
#include "platform/win32_error_text.h"

namespace anscbbs {

namespace {

[[noreturn]] void fail(DWORD code, FileReadError::Step step) {
  const auto cause = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                         ? FileReadError::Cause::missing
                         : FileReadError::Cause::unreadable;
  throw FileReadError(cause, win32_error_reason(code), step);
}

struct ClosedAtTheEnd {
  explicit ClosedAtTheEnd(HANDLE opened) : handle(opened) {}
  HANDLE handle;
  ~ClosedAtTheEnd() { CloseHandle(handle); }
  ClosedAtTheEnd(const ClosedAtTheEnd&) = delete;
  ClosedAtTheEnd& operator=(const ClosedAtTheEnd&) = delete;
};

}  // namespace

void Win32FileReader::read(std::string_view path,
                           const std::function<void(std::string_view block)>& on_block) {
  HANDLE opened = INVALID_HANDLE_VALUE;
  try {
    opened = open_walked(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  } catch (const RefusedLink& refused) {
    throw FileReadError(FileReadError::Cause::unreadable, refused.what());
  }
  if (opened == INVALID_HANDLE_VALUE) fail(GetLastError(), FileReadError::Step::opening);
  const ClosedAtTheEnd file(opened);
  // Only a file on a disk, not a folder, for regular_case_blind: a pipe or
  // a device ("CON", "NUL", "COM1") could hang the reader or feed it
  // without end. A folder does not open without being asked for.
  if (files_ == ReadFiles::regular_case_blind) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw FileReadError(FileReadError::Cause::unreadable, "Not a regular file");
    }
  }
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      const DWORD code = GetLastError();
      // The writing end of a pipe closed: its end.
      if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return;
      fail(code, FileReadError::Step::reading);
    }
    if (got == 0) return;
    on_block(std::string_view(buffer.data(), got));
  }
}

}  // namespace anscbbs
