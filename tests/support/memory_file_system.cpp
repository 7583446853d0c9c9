#include "support/memory_file_system.h"

#include <algorithm>
#include <cmath>

#include "platform/end_of_file_mark.h"

namespace anscbbs::testing {

std::optional<MemoryFileSystem::FailurePlan> MemoryFileSystem::count(Call call,
                                                                     std::string_view name,
                                                                     Location where) {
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
      FailurePlan failing = *plan;
      plans_.erase(plan);
      log.back().failed = true;
      return failing;
    }
  }
  return std::nullopt;
}

MemoryFileSystem::Open& MemoryFileSystem::handle(FileHandle file) { return open_.at(file); }

FileHandle MemoryFileSystem::open_for_reading(std::string_view name, Location where) {
  if (auto failing = count(Call::open_for_reading, name, where))
    throw Failure(failing->text, where);
  if (!files.contains(std::string(name))) throw Failure("Path not found", where);
  open_[next_handle_] = {std::string(name), 0, std::nullopt};
  return next_handle_++;
}

FileHandle MemoryFileSystem::create_for_writing(std::string_view path, Location where) {
  if (auto failing = count(Call::create_for_writing, path, where)) {
    throw Failure(failing->text, where);
  }
  if (std::ranges::count(directories, path) > 0) throw Failure("Path/File access error", where);
  files[std::string(path)].clear();
  open_[next_handle_] = {std::string(path), 0, std::nullopt};
  return next_handle_++;
}

FileHandle MemoryFileSystem::open_for_appending(std::string_view path, AppendMode mode,
                                                Location where) {
  if (auto failing = count(Call::open_for_appending, path, where)) {
    throw Failure(failing->text, where);
  }
  if (std::ranges::count(directories, path) > 0) throw Failure("Path/File access error", where);
  const std::string& content = files[std::string(path)];
  if (mode == AppendMode::plain) {
    const std::size_t window = std::min(content.size(), end_mark_window);
    const std::size_t position =
        append_position(std::string_view(content).substr(content.size() - window), content.size());
    open_[next_handle_] = {std::string(path), position, std::nullopt};
    return next_handle_++;
  }
  WholeLinePlace finder;
  finder.feed(content);
  const WholeLinePlace::Place place = finder.place(path);
  open_[next_handle_] = {std::string(path), place.position,
                         Undo{place.position, content.substr(place.position)},
                         place.needs_line_end};
  return next_handle_++;
}

FileHandle MemoryFileSystem::take_exclusively(std::string_view path, Location where) {
  if (auto failing = count(Call::take_exclusively, path, where)) {
    throw Failure(failing->text, where);
  }
  if (std::ranges::count(directories, path) > 0) throw Failure("Path/File access error", where);
  const std::string name(path);
  files[name];
  open_[next_handle_] = {name, 0, std::nullopt};
  return next_handle_++;
}

std::size_t MemoryFileSystem::read(FileHandle file, std::span<char> into, Location where) {
  Open& open = handle(file);
  if (auto failing = count(Call::read, open.name, where)) throw Failure(failing->text, where);
  const std::string& content = files.at(open.name);
  const std::size_t got = std::min({into.size(), content.size() - open.position, read_block_limit});
  std::copy_n(content.data() + open.position, got, into.data());
  open.position += got;
  return got;
}

void MemoryFileSystem::write(FileHandle file, std::span<const char> bytes, Location where) {
  Open& open = handle(file);
  const std::optional<FailurePlan> failing = count(Call::write, open.name, where);
  log.back().bytes = bytes.size();
  std::string with_line_end;
  std::string_view data(bytes.data(), bytes.size());
  if (open.needs_line_end) {
    with_line_end = "\r\n" + std::string(data);
    data = with_line_end;
    open.needs_line_end = false;
  }
  if (failing) {
    data = data.substr(0, static_cast<std::size_t>(std::floor(static_cast<double>(data.size()) *
                                                              failing->written_share)));
  }
  std::string& content = files.at(open.name);
  const std::size_t over = std::min(data.size(), content.size() - open.position);
  content.replace(open.position, over, data);
  open.position += data.size();
  if (failing) {
    undo_append(open);
    throw Failure(failing->text, where);
  }
}

void MemoryFileSystem::sync(FileHandle file, Location where) {
  Open& open = handle(file);
  if (auto failing = count(Call::sync, open.name, where)) {
    undo_append(open);
    throw Failure(failing->text, where);
  }
}

void MemoryFileSystem::close(FileHandle file, Location where) {
  const std::string name = handle(file).name;
  open_.erase(file);
  if (auto failing = count(Call::close, name, where)) throw Failure(failing->text, where);
}

void MemoryFileSystem::undo_append(Open& open) {
  if (!open.undo) return;
  std::string& content = files.at(open.name);
  content.resize(open.undo->position);
  content += open.undo->replaced;
  open.position = open.undo->position;
}

}  // namespace anscbbs::testing
