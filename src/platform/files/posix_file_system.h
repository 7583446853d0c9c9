#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace anscbbs {

// Files through POSIX calls. Names are found as a case-blind file system
// finds them: each path component exactly as given and, when absent, among
// its directory's entries without regard to letter case.
class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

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
    off_t position;
    off_t size;
    std::string overwritten;
    bool needs_line_end;
    bool locked;  // false: no locks here; one write at the end, never undone
    bool readable;
    off_t written_at = -1;
    std::string written;
  };
  void write_appended(FileHandle file, WholeLineAppend& append, std::string_view bytes);
  void check_appended(FileHandle file, const WholeLineAppend& append, Location where);
  void undo_append(FileHandle file);
  // An emptied file whose old bytes are still there, behind the writing
  // position: cut off at its first write or its close.
  void cut_behind_writes(FileHandle file, Location where);
  // The path an open file was given by, for its failures.
  std::string name_of(FileHandle file) const;

  std::map<FileHandle, WholeLineAppend> appends_;
  std::map<FileHandle, std::string> names_;
  std::set<FileHandle> cut_behind_;
  // Taken files that are not regular ones (FIFOs, devices): written without
  // waiting, each write given up when its reader takes nothing for a while.
  std::set<FileHandle> bounded_;
};

}  // namespace anscbbs
