#include "support/memory_file_system.h"

#include <algorithm>

namespace anscbbs::testing {

void MemoryFileSystem::count(Call call, std::string_view name, Location where) {
  ++calls_;
  log.push_back({call, std::string(name), where});
  for (auto plan = plans_.begin(); plan != plans_.end(); ++plan) {
    bool hit = false;
    if (plan->call_number) {
      hit = *plan->call_number == calls_;
    } else if (plan->call && *plan->call == call && (plan->name.empty() || plan->name == name)) {
      if (plan->skip > 0) {
        --plan->skip;
      } else {
        hit = true;
      }
    }
    if (hit) {
      const std::string text = plan->text;
      plans_.erase(plan);
      log.back().failed = true;
      throw Failure(text, where);
    }
  }
}

MemoryFileSystem::Open& MemoryFileSystem::handle(FileHandle file) { return open_.at(file); }

FileHandle MemoryFileSystem::open_for_reading(std::string_view name, Location where) {
  count(Call::open_for_reading, name, where);
  if (!files.contains(std::string(name))) throw Failure("Path not found", where);
  open_[next_handle_] = {std::string(name), 0};
  return next_handle_++;
}

FileHandle MemoryFileSystem::create_for_writing(std::string_view path, Location where) {
  count(Call::create_for_writing, path, where);
  if (std::ranges::count(directories, path) > 0) throw Failure("Path/File access error", where);
  files[std::string(path)].clear();
  open_[next_handle_] = {std::string(path), 0};
  return next_handle_++;
}

FileHandle MemoryFileSystem::open_for_appending(std::string_view path, AppendMode, Location where) {
  count(Call::open_for_appending, path, where);
  if (std::ranges::count(directories, path) > 0) throw Failure("Path/File access error", where);
  std::string& content = files[std::string(path)];
  const std::size_t window = std::min<std::size_t>(content.size(), 128);
  const std::size_t mark = content.find('\x1A', content.size() - window);
  open_[next_handle_] = {std::string(path), mark == std::string::npos ? content.size() : mark};
  return next_handle_++;
}

std::size_t MemoryFileSystem::read(FileHandle file, std::span<char> into, Location where) {
  Open& open = handle(file);
  count(Call::read, open.name, where);
  const std::string& content = files.at(open.name);
  const std::size_t got = std::min({into.size(), content.size() - open.position, read_block_limit});
  std::copy_n(content.data() + open.position, got, into.data());
  open.position += got;
  return got;
}

void MemoryFileSystem::write(FileHandle file, std::span<const char> bytes, Location where) {
  Open& open = handle(file);
  count(Call::write, open.name, where);
  log.back().bytes = bytes.size();
  std::string& content = files.at(open.name);
  const std::string_view data(bytes.data(), bytes.size());
  const std::size_t over = std::min(data.size(), content.size() - open.position);
  content.replace(open.position, over, data);
  open.position += data.size();
}

void MemoryFileSystem::sync(FileHandle file, Location where) {
  count(Call::sync, handle(file).name, where);
}

void MemoryFileSystem::close(FileHandle file, Location where) {
  const std::string name = handle(file).name;
  open_.erase(file);
  count(Call::close, name, where);
}

}  // namespace anscbbs::testing
