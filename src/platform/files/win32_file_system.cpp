#include "platform/files/win32_file_system.h"

#include <algorithm>
#include <string>
#include <thread>
#include <utility>

#include "platform/files/end_of_file_mark.h"
#include "platform/files/file_name_rules.h"
#include "platform/files/win32_path_walk.h"
#include "platform/win32_error_text.h"

namespace anscbbs {

namespace {

using Step = FailureCause::Step;

constexpr std::string_view not_regular = "not a regular file";
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view stalled_reader = "its reader has taken nothing for 10 seconds";
constexpr std::string_view held_locked = "held locked by another program for too long";

// A failure the system gave no fitting code for: the failure text of the
// code the old system would have met, and the reason in words.
[[noreturn]] void fail_because(unsigned long code, std::string_view reason, Location where,
                               std::string_view file, Step step) {
  throw Failure(failure_text_for_win32_error(code), where,
                {std::string(file), step, std::string(reason)});
}

[[noreturn]] void fail_now(Location where, std::string_view file, Step step) {
  fail_with_win32_error(GetLastError(), where, file, step);
}

// Every handle is opened for overlapped transfers, so that a write to a
// device can be given up after a while; each transfer names its place.
constexpr DWORD open_flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED;

// The place of a write at the file's end, wherever that is by then.
constexpr std::uint64_t at_the_end = ~std::uint64_t{0};

struct Transfer {
  OVERLAPPED overlapped{};
  HANDLE event;
  explicit Transfer(std::uint64_t at) : event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    overlapped.Offset = static_cast<DWORD>(at);
    overlapped.OffsetHigh = static_cast<DWORD>(at >> 32);
    overlapped.hEvent = event;
  }
  ~Transfer() {
    if (event != nullptr) CloseHandle(event);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
};

constexpr DWORD most_at_once = 1u << 30;

// One read or write of at most most_at_once bytes at the place given; the
// count moved, or nothing with GetLastError set. A wait of limit_ms that
// ends without a byte moved cancels the transfer (ERROR_TIMEOUT).
std::optional<DWORD> transfer(HANDLE handle, bool writing, void* bytes, std::size_t count,
                              std::uint64_t at, DWORD limit_ms = INFINITE) {
  Transfer place(at);
  if (place.event == nullptr) return std::nullopt;
  const auto size = static_cast<DWORD>(std::min<std::size_t>(count, most_at_once));
  DWORD moved = 0;
  const BOOL done = writing ? WriteFile(handle, bytes, size, &moved, &place.overlapped)
                            : ReadFile(handle, bytes, size, &moved, &place.overlapped);
  if (!done) {
    if (GetLastError() != ERROR_IO_PENDING) return std::nullopt;
    if (WaitForSingleObject(place.event, limit_ms) == WAIT_TIMEOUT) {
      CancelIoEx(handle, &place.overlapped);
      if (!GetOverlappedResult(handle, &place.overlapped, &moved, TRUE) || moved == 0) {
        SetLastError(ERROR_TIMEOUT);
        return std::nullopt;
      }
      return moved;
    }
  }
  if (!GetOverlappedResult(handle, &place.overlapped, &moved, TRUE)) return std::nullopt;
  return moved;
}

// Reads count bytes at at; false with GetLastError set (ERROR_HANDLE_EOF
// at the end).
bool read_fully_at(HANDLE handle, char* into, std::size_t count, std::uint64_t at) {
  while (count > 0) {
    const std::optional<DWORD> got = transfer(handle, false, into, count, at);
    if (!got) return false;
    if (*got == 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    into += *got;
    count -= *got;
    at += *got;
  }
  return true;
}

bool write_fully_at(HANDLE handle, const char* bytes, std::size_t count, std::uint64_t at,
                    DWORD limit_ms = INFINITE) {
  while (count > 0) {
    const std::optional<DWORD> put =
        transfer(handle, true, const_cast<char*>(bytes), count, at, limit_ms);
    if (!put) return false;
    if (*put == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes += *put;
    count -= *put;
    if (at != at_the_end) at += *put;
  }
  return true;
}

std::optional<std::uint64_t> size_of(HANDLE handle) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool set_size(HANDLE handle, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) != 0;
}

// A file on a disk, not a folder.
enum class Kind { regular, folder, other };
Kind kind_of(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return Kind::other;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return Kind::other;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::folder : Kind::regular;
}

// The locks. A whole-lines append holds the lock byte only while it writes
// one line; a reader waits for it, so that it never reads a half-written
// line. A reader's shared lock held longer than a read takes is not worth a
// hung writer: the writer then writes beside it, as it would without locks
// on the file. Likewise a reader reads after a while without its lock.
constexpr std::chrono::milliseconds shared_lock_wait_limit{1000};
constexpr std::chrono::milliseconds lock_retry_interval{10};

enum class Locked { yes, unsupported, beside_readers, timed_out };

// One try at the lock byte; GetLastError tells why it failed.
bool try_lock(HANDLE handle, bool exclusive) {
  Transfer place(Win32FileSystem::lock_byte_offset);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : DWORD{0});
  if (LockFileEx(handle, flags, 0, 1, 0, &place.overlapped)) return true;
  if (GetLastError() != ERROR_IO_PENDING) return false;
  DWORD ignored = 0;
  return GetOverlappedResult(handle, &place.overlapped, &ignored, TRUE) != 0;
}

void unlock(HANDLE handle) {
  Transfer place(Win32FileSystem::lock_byte_offset);
  UnlockFileEx(handle, 0, 1, 0, &place.overlapped);
}

// Whether the lock that stands in the way is only readers': a shared lock
// is then granted (and given back at once).
bool only_readers_lock(HANDLE handle) {
  if (!try_lock(handle, false)) return false;
  unlock(handle);
  return true;
}

Locked lock_for_writing(HANDLE handle, std::chrono::milliseconds limit) {
  auto waited_for_readers = std::chrono::milliseconds{0};
  for (auto waited = std::chrono::milliseconds{0};; waited += lock_retry_interval) {
    if (try_lock(handle, true)) return Locked::yes;
    if (GetLastError() != ERROR_LOCK_VIOLATION) return Locked::unsupported;
    if (only_readers_lock(handle)) {
      if (waited_for_readers >= shared_lock_wait_limit) return Locked::beside_readers;
      waited_for_readers += lock_retry_interval;
    }
    if (waited >= limit) return Locked::timed_out;
    std::this_thread::sleep_for(lock_retry_interval);
  }
}

bool lock_for_reading(HANDLE handle, std::chrono::milliseconds limit) {
  for (auto waited = std::chrono::milliseconds{0}; waited < limit; waited += lock_retry_interval) {
    if (try_lock(handle, false)) return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION) return false;
    std::this_thread::sleep_for(lock_retry_interval);
  }
  return false;
}

// Opens without following a link the walk refuses, which is a failure of its own.
HANDLE try_open(std::string_view path, DWORD access, DWORD disposition, Location where) {
  try {
    return open_walked(path, access, disposition, open_flags);
  } catch (const RefusedLink& refused) {
    fail_because(ERROR_ACCESS_DENIED, refused.what(), where, path, Step::opening);
  }
}

[[noreturn]] void close_and_fail(HANDLE handle, unsigned long code, Location where,
                                 std::string_view given) {
  CloseHandle(handle);
  fail_with_win32_error(code, where, given, Step::opening);
}

[[noreturn]] void close_and_fail_because(HANDLE handle, unsigned long code, std::string_view reason,
                                         Location where, std::string_view given) {
  CloseHandle(handle);
  fail_because(code, reason, where, given, Step::opening);
}

// Where a whole line goes, from the file's bytes. Throws the system's code.
WholeLinePlace::Place whole_line_place(HANDLE handle, std::uint64_t size, std::string_view path) {
  WholeLinePlace place;
  std::string block(64 * 1024, '\0');
  for (std::uint64_t at = 0; at < size;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - at));
    if (!read_fully_at(handle, block.data(), count, at)) throw GetLastError();
    place.feed(std::string_view(block.data(), count));
    at += count;
  }
  return place.place(path);
}

// Takes the disk space for count more bytes, so that a full disk refuses a
// line before any byte of it is written; the file's size stays as it is.
// False when the disk has no room; any other refusal leaves the write to
// meet what it meets.
bool reserve_space(HANDLE handle, std::uint64_t size) {
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  if (SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation)) {
    return true;
  }
  const DWORD code = GetLastError();
  return code != ERROR_DISK_FULL && code != ERROR_HANDLE_DISK_FULL;
}

}  // namespace

Win32FileSystem::~Win32FileSystem() {
  for (auto& [file, open] : open_) {
    if (open.locked) unlock(open.handle);
    CloseHandle(open.handle);
  }
}

FileHandle Win32FileSystem::keep(HANDLE handle, std::string_view name) {
  const FileHandle file = next_++;
  Open open;
  open.handle = handle;
  open.name = std::string(name);
  open_.emplace(file, std::move(open));
  return file;
}

Win32FileSystem::Open& Win32FileSystem::opened(FileHandle file, Location where) {
  const auto entry = open_.find(file);
  if (entry == open_.end()) {
    fail_with_win32_error(ERROR_INVALID_HANDLE, where, "", Step::reading_or_writing);
  }
  return entry->second;
}

FileHandle Win32FileSystem::open_for_reading(std::string_view name, Location where) {
  const HANDLE handle = try_open(name, GENERIC_READ, OPEN_EXISTING, where);
  if (handle == INVALID_HANDLE_VALUE) fail_now(where, name, Step::opening);
  // Only a file on a disk is read this way: a folder, a pipe or a device
  // ("CON", "NUL", "COM1") would hang the run or feed it endless bytes.
  switch (kind_of(handle)) {
    case Kind::regular:
      break;
    case Kind::folder:
      close_and_fail(handle, ERROR_ACCESS_DENIED, where, name);
    case Kind::other:
      close_and_fail_because(handle, ERROR_DEV_NOT_EXIST, not_regular, where, name);
  }
  const FileHandle file = keep(handle, name);
  open_.at(file).locked = lock_for_reading(handle, shared_lock_wait_limit);
  return file;
}

FileHandle Win32FileSystem::take_exclusively(std::string_view path, Location where) {
  check_file_name(path, where);
  // Written only, as a pipe to a reader allows.
  const HANDLE handle = try_open(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, OPEN_ALWAYS, where);
  if (handle == INVALID_HANDLE_VALUE) fail_now(where, path, Step::opening);
  const Kind kind = kind_of(handle);
  if (kind == Kind::folder) close_and_fail(handle, ERROR_ACCESS_DENIED, where, path);
  bool locked = false;
  if (kind == Kind::regular) {
    const Locked locking = lock_for_writing(handle, lock_wait_);
    if (locking == Locked::timed_out) {
      close_and_fail_because(handle, ERROR_ACCESS_DENIED, held_locked, where, path);
    }
    locked = locking == Locked::yes;
  }
  const FileHandle file = keep(handle, path);
  Open& open = open_.at(file);
  open.locked = locked;
  // A device or a pipe whose reader stalls would hold the run for ever.
  open.bounded = kind == Kind::other;
  return file;
}

void Win32FileSystem::empty(FileHandle file, Location where) {
  Open& open = opened(file, where);
  if (open.bounded) return;  // a device has nothing to cut
  const std::optional<std::uint64_t> size = size_of(open.handle);
  if (!size) fail_now(where, open.name, Step::reading_or_writing);
  // The old bytes stay readable until the new ones are written over them.
  if (*size > 0) open.cut_behind = true;
}

void Win32FileSystem::cut_behind_writes(Open& file, Location where) {
  if (!file.cut_behind) return;
  file.cut_behind = false;
  if (!set_size(file.handle, file.position)) fail_now(where, file.name, Step::reading_or_writing);
}

bool Win32FileSystem::names(std::string_view path, FileHandle file) {
  const auto entry = open_.find(file);
  if (entry == open_.end()) return false;
  BY_HANDLE_FILE_INFORMATION held{};
  if (!GetFileInformationByHandle(entry->second.handle, &held)) {
    // A device has no file index: its name names it as long as it opens.
    return entry->second.bounded;
  }
  // A file deleted while open keeps its name until its last handle closes,
  // and some systems still open it by that name: it is gone all the same.
  FILE_STANDARD_INFO standing{};
  if (GetFileInformationByHandleEx(entry->second.handle, FileStandardInfo, &standing,
                                   sizeof standing) &&
      standing.DeletePending) {
    return false;
  }
  HANDLE found = INVALID_HANDLE_VALUE;
  try {
    found = open_walked(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  } catch (const RefusedLink&) {
    return false;
  }
  if (found == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION named{};
  const bool same = GetFileInformationByHandle(found, &named) &&
                    held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                    held.nFileIndexHigh == named.nFileIndexHigh &&
                    held.nFileIndexLow == named.nFileIndexLow;
  CloseHandle(found);
  return same;
}

AppendingFile Win32FileSystem::open_for_appending(std::string_view path, Location where) {
  check_file_name(path, where);
  HANDLE handle = try_open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, where);
  DWORD code = GetLastError();
  // Finding an end-of-file mark needs the file's bytes; a file that may be
  // written but not read is appended to at its end.
  bool readable = true;
  if (handle == INVALID_HANDLE_VALUE && code == ERROR_ACCESS_DENIED) {
    handle = try_open(path, GENERIC_WRITE, OPEN_EXISTING, where);
    readable = false;
    code = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_ALREADY_EXISTS;
  }
  if (handle == INVALID_HANDLE_VALUE) fail_with_win32_error(code, where, path, Step::opening);
  const Creation creation = code == ERROR_ALREADY_EXISTS ? Creation::found : Creation::created;
  switch (kind_of(handle)) {
    case Kind::regular:
      break;
    case Kind::folder:
      close_and_fail(handle, ERROR_ACCESS_DENIED, where, path);
    case Kind::other:
      // A line sent to a device is gone, though it would be confirmed.
      close_and_fail_because(handle, ERROR_DEV_NOT_EXIST, not_regular, where, path);
  }
  const Locked locked = lock_for_writing(handle, lock_wait_);
  if (locked == Locked::timed_out) {
    close_and_fail_because(handle, ERROR_LOCK_VIOLATION, held_locked, where, path);
  }
  const bool has_lock = locked == Locked::yes;
  const auto give_up = [&](unsigned long failure) {
    if (has_lock) unlock(handle);
    close_and_fail(handle, failure, where, path);
  };
  const std::optional<std::uint64_t> size = size_of(handle);
  if (!size) give_up(GetLastError());
  std::uint64_t position = *size;
  bool needs_line_end = false;
  if (readable && *size > 0) {
    try {
      const WholeLinePlace::Place place = whole_line_place(handle, *size, path);
      position = place.position;
      needs_line_end = place.needs_line_end;
    } catch (DWORD failure) {
      give_up(failure);
    } catch (const EndMarkHidesBytes&) {
      if (has_lock) unlock(handle);
      CloseHandle(handle);
      throw;
    }
  }
  if (!has_lock && position != *size) {
    // Without a lock the end found may have moved on by the time of the
    // write: each write goes to the end as it is then, and a place before
    // the end cannot be kept so.
    CloseHandle(handle);
    throw PlaceNeedsLock(path, static_cast<std::size_t>(position));
  }
  // What the new bytes overwrite (a padding of marks), to be put back should they fail.
  std::string overwritten(static_cast<std::size_t>(*size - position), '\0');
  if (!read_fully_at(handle, overwritten.data(), overwritten.size(), position)) {
    give_up(GetLastError());
  }
  const FileHandle file = keep(handle, path);
  Open& open = open_.at(file);
  open.locked = has_lock;
  open.position = position;
  open.append = WholeLineAppend{position, *size,    std::move(overwritten), needs_line_end,
                                has_lock, readable, std::nullopt,           {}};
  return {file, creation};
}

std::size_t Win32FileSystem::read(FileHandle file, std::span<char> into, Location where) {
  Open& open = opened(file, where);
  if (into.empty()) return 0;
  const std::optional<DWORD> got =
      transfer(open.handle, false, into.data(), into.size(), open.position);
  if (!got) {
    const DWORD code = GetLastError();
    if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return 0;
    fail_with_win32_error(code, where, open.name, Step::reading_or_writing);
  }
  open.position += *got;
  return *got;
}

void Win32FileSystem::undo_append(Open& file) {
  if (!file.append) return;
  const WholeLineAppend& undo = *file.append;
  // Without a lock, other runs may have appended behind the bytes.
  if (!undo.locked) return;
  write_fully_at(file.handle, undo.overwritten.data(), undo.overwritten.size(), undo.position);
  if (set_size(file.handle, undo.size)) FlushFileBuffers(file.handle);
  file.position = undo.position;
}

void Win32FileSystem::write_appended(Open& file, std::string_view bytes) {
  WholeLineAppend& append = *file.append;
  std::string with_line_end;
  if (append.needs_line_end) {
    // In the same write as the line, so that no reader sees the one without the other.
    with_line_end = std::string(line_end) + std::string(bytes);
    bytes = with_line_end;
    append.needs_line_end = false;
  }
  const std::uint64_t at = append.locked ? file.position : at_the_end;
  if (!write_fully_at(file.handle, bytes.data(), bytes.size(), at)) throw GetLastError();
  if (append.locked) {
    file.position += bytes.size();
  } else if (const std::optional<std::uint64_t> end = size_of(file.handle)) {
    file.position = *end;
  } else {
    throw GetLastError();
  }
  if (!append.written_at) append.written_at = file.position - bytes.size();
  append.written += bytes;
}

void Win32FileSystem::write(FileHandle file, std::span<const char> bytes, Location where) {
  Open& open = opened(file, where);
  const std::string_view data(bytes.data(), bytes.size());
  if (open.append) {
    WholeLineAppend& line = *open.append;
    const std::uint64_t end = std::max(open.position, line.size);
    const std::uint64_t more = data.size() + (line.needs_line_end ? line_end.size() : 0);
    if (!reserve_space(open.handle, end + more)) {
      const DWORD code = GetLastError();
      // The bytes refused put nothing into the file: only the line's earlier
      // writes are to be taken back.
      if (!line.written.empty()) undo_append(open);
      fail_with_win32_error(code, where, open.name, Step::reading_or_writing);
    }
  }
  DWORD failure = ERROR_SUCCESS;
  std::string_view reason;
  if (open.append) {
    try {
      write_appended(open, data);
    } catch (DWORD code) {
      failure = code;
    }
  } else if (open.bounded) {
    constexpr DWORD stalled_reader_limit_ms = 10'000;
    if (!write_fully_at(open.handle, data.data(), data.size(), 0, stalled_reader_limit_ms)) {
      failure = GetLastError();
      if (failure == ERROR_TIMEOUT) reason = stalled_reader;
    }
  } else if (write_fully_at(open.handle, data.data(), data.size(), open.position)) {
    open.position += data.size();
  } else {
    failure = GetLastError();
  }
  if (failure != ERROR_SUCCESS) {
    undo_append(open);
    // What the medium took stays, and nothing of the old bytes behind it;
    // the write's failure is the one to tell.
    try {
      cut_behind_writes(open, where);
    } catch (const Failure&) {
    }
    if (!reason.empty()) fail_because(failure, reason, where, open.name, Step::reading_or_writing);
    fail_with_win32_error(failure, where, open.name, Step::reading_or_writing);
  }
  cut_behind_writes(open, where);
}

void Win32FileSystem::check_appended(const Open& file, Location where) {
  const WholeLineAppend& append = *file.append;
  // A file that may be written but not read cannot be checked.
  if (!append.readable || append.written.empty()) return;
  std::string found(append.written.size(), '\0');
  if (!read_fully_at(file.handle, found.data(), found.size(), *append.written_at)) {
    fail_now(where, file.name, Step::reading_or_writing);
  }
  // Written over by a program that does not lock, or by a second write of
  // this one that another run's line came before.
  if (found != append.written) {
    fail_because(ERROR_IO_DEVICE, "the bytes written are not in the file where they were written",
                 where, file.name, Step::reading_or_writing);
  }
}

void Win32FileSystem::sync(FileHandle file, Location where) {
  Open& open = opened(file, where);
  // A device or a pipe has nothing to flush to a medium.
  if (!open.bounded && !FlushFileBuffers(open.handle)) {
    const DWORD code = GetLastError();
    undo_append(open);
    fail_with_win32_error(code, where, open.name, Step::reading_or_writing);
  }
  if (open.append) check_appended(open, where);
}

void Win32FileSystem::close(FileHandle file, Location where) {
  Open& open = opened(file, where);
  open.append.reset();
  const HANDLE handle = open.handle;
  const std::string name = open.name;
  const bool locked = open.locked;
  std::optional<Failure> cut_failure;
  try {
    cut_behind_writes(open, where);  // emptied, and nothing written since
  } catch (const Failure& failure) {
    cut_failure = failure;
  }
  open_.erase(file);
  if (locked) unlock(handle);
  const bool closed = CloseHandle(handle) != 0;
  if (cut_failure) throw *cut_failure;
  if (!closed) fail_now(where, name, Step::reading_or_writing);
}

}  // namespace anscbbs
