#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace anscbbs {

// Files through the Windows API. Every file is opened sharing reading,
// writing and deleting with other programs, so that a BBS can show
// yesterday's bulletin while tonight's is written; reads and writes name
// their place in the file, so that no file pointer moves by surprise.
//
// Windows' locks are mandatory: a lock over a file's bytes would make a
// program that reads them fail. The runs lock the one byte at offset 2^62
// instead (lock_byte_offset), far past the end of any real file, and lock
// nothing else: a writer holds it exclusively, a reader shared, and programs
// that do not lock read and write the file as if there were no lock at all.
// Names are found as the system finds them, without regard to letter case
// on its own file systems.
class Win32FileSystem final : public FileSystem {
 public:
  static constexpr std::uint64_t lock_byte_offset = std::uint64_t{1} << 62;

  // lock_wait is the longest wait for another run's lock (lock_wait_limit).
  explicit Win32FileSystem(std::chrono::milliseconds lock_wait = lock_wait_limit)
      : lock_wait_(lock_wait) {}
  ~Win32FileSystem() override;
  Win32FileSystem(const Win32FileSystem&) = delete;
  Win32FileSystem& operator=(const Win32FileSystem&) = delete;

  FileHandle open_for_reading(std::string_view name, Location where) override;
  AppendingFile open_for_appending(std::string_view path, Location where) override;
  FileHandle take_exclusively(std::string_view path, Location where) override;
  void empty(FileHandle file, Location where) override;
  bool names(std::string_view path, FileHandle file) override;
  std::size_t read(FileHandle file, std::span<char> into, Location where) override;
  void write(FileHandle file, std::span<const char> bytes, Location where) override;
  void sync(FileHandle file, Location where) override;
  void close(FileHandle file, Location where) override;

 private:
  // A whole-lines append: what puts the file back after a failure, whether
  // its first write needs a line end in front, and where its bytes went, to
  // be checked at the sync.
  struct WholeLineAppend {
    std::uint64_t position;
    std::uint64_t size;
    std::string overwritten;
    bool needs_line_end;
    bool locked;  // false: no locks here; writes at the end, never undone
    bool readable;
    std::optional<std::uint64_t> written_at;
    std::string written;
  };
  struct Open {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string name;  // as given, for the failures
    std::uint64_t position = 0;
    // Not a file on a disk (NUL, a serial line, a pipe): each write given
    // up when its reader takes nothing for a while.
    bool bounded = false;
    bool locked = false;  // holds the lock byte
    // Emptied, its old bytes still behind the writing position: cut off
    // at its first write or its close.
    bool cut_behind = false;
    std::optional<WholeLineAppend> append;
  };
  FileHandle keep(HANDLE handle, std::string_view name);
  Open& opened(FileHandle file, Location where);
  void write_appended(Open& file, std::string_view bytes);
  void check_appended(const Open& file, Location where);
  void undo_append(Open& file);
  void cut_behind_writes(Open& file, Location where);

  std::chrono::milliseconds lock_wait_;
  std::map<FileHandle, Open> open_;
  FileHandle next_ = 1;
};

}  // namespace anscbbs
