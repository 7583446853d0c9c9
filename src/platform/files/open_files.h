#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace anscbbs {

// The program's open files, each writing through its own buffer that goes
// out when it is full and when the file is closed, so a failure of the medium
// can show at a later write or at the close.
class OpenFiles {
 public:
  // The program's buffer: large enough that a big file takes few writes.
  static constexpr std::size_t default_buffer_size = 64 * 1024;

  // buffer_size > 0; tests choose small ones to fill them many times over.
  explicit OpenFiles(FileSystem& file_system, std::size_t buffer_size = default_buffer_size)
      : file_system_(file_system), buffer_size_(buffer_size) {}
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;

  FileHandle open_for_reading(std::string_view name, Location where);
  AppendingFile open_for_appending(std::string_view path, Location where);
  FileHandle take_exclusively(std::string_view path, Location where);
  // Empties a taken file, before anything is written to it.
  void empty(FileHandle file, Location where);
  bool names(std::string_view path, FileHandle file) { return file_system_.names(path, file); }

  std::size_t read(FileHandle file, std::span<char> into, Location where);
  void write(FileHandle file, std::string_view bytes, Location where);
  // The text followed by carriage return and line feed.
  void write_line(FileHandle file, std::string_view text, Location where);
  // Writes out the buffer, so that what was written is in the file for its
  // readers while the file stays open.
  void write_out(FileHandle file, Location where);
  // Writes out the buffer and waits for the medium.
  void sync(FileHandle file, Location where);
  // Writes out the buffer, then closes; the file is closed even when that fails.
  void close(FileHandle file, Location where);
  // Closes every file still open; the first failure is thrown after all are closed.
  void close_all(Location where);

  bool any_open() const { return !buffers_.empty(); }
  std::size_t buffer_size() const { return buffer_size_; }

 private:
  void flush(FileHandle file, std::string& buffer, Location where);

  FileSystem& file_system_;
  std::size_t buffer_size_;
  std::map<FileHandle, std::string> buffers_;
};

}  // namespace anscbbs
