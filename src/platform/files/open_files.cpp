#include "platform/files/open_files.h"

#include <algorithm>
#include <optional>

namespace anscbbs {

FileHandle OpenFiles::open_for_reading(std::string_view name, Location where) {
  const FileHandle file = file_system_.open_for_reading(name, where);
  buffers_[file];
  return file;
}

AppendingFile OpenFiles::open_for_appending(std::string_view path, Location where) {
  const AppendingFile file = file_system_.open_for_appending(path, where);
  buffers_[file.handle];
  return file;
}

FileHandle OpenFiles::take_exclusively(std::string_view path, Location where) {
  const FileHandle file = file_system_.take_exclusively(path, where);
  buffers_[file];
  return file;
}

void OpenFiles::empty(FileHandle file, Location where) { file_system_.empty(file, where); }

std::size_t OpenFiles::read(FileHandle file, std::span<char> into, Location where) {
  return file_system_.read(file, into, where);
}

void OpenFiles::flush(FileHandle file, std::string& buffer, Location where) {
  if (buffer.empty()) return;
  // The bytes of a failed write never reach the medium and will not later:
  // they are dropped so that closing the file does not fail a second time.
  // The buffer keeps its room for the next bytes either way.
  try {
    file_system_.write(file, buffer, where);
  } catch (...) {
    buffer.clear();
    throw;
  }
  buffer.clear();
}

void OpenFiles::write(FileHandle file, std::string_view bytes, Location where) {
  std::string& buffer = buffers_.at(file);
  // Room is taken at the first write: files only read never need it.
  if (buffer.capacity() < buffer_size_) buffer.reserve(buffer_size_);
  while (!bytes.empty()) {
    const std::size_t room = buffer_size_ - buffer.size();
    const std::size_t taken = std::min(room, bytes.size());
    buffer.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (buffer.size() == buffer_size_) flush(file, buffer, where);
  }
}

void OpenFiles::write_line(FileHandle file, std::string_view text, Location where) {
  write(file, text, where);
  write(file, "\r\n", where);
}

void OpenFiles::write_out(FileHandle file, Location where) {
  flush(file, buffers_.at(file), where);
}

void OpenFiles::sync(FileHandle file, Location where) {
  flush(file, buffers_.at(file), where);
  file_system_.sync(file, where);
}

void OpenFiles::close(FileHandle file, Location where) {
  auto entry = buffers_.find(file);
  if (entry == buffers_.end()) return;
  std::string pending;
  pending.swap(entry->second);
  buffers_.erase(entry);
  try {
    flush(file, pending, where);
  } catch (...) {
    try {
      file_system_.close(file, where);
    } catch (const Failure&) {
      // The write's failure is the one to report.
    }
    throw;
  }
  file_system_.close(file, where);
}

void OpenFiles::close_all(Location where) {
  std::optional<Failure> first;
  while (!buffers_.empty()) {
    try {
      close(buffers_.begin()->first, where);
    } catch (const Failure& failure) {
      if (!first) first = failure;
    }
  }
  if (first) throw *first;
}

}  // namespace anscbbs
