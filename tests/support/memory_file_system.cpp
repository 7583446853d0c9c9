#include "support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/files/end_of_file_mark.h"

namespace anscbbs::testing {

std::optional<MemoryFileSystem::FailurePlan> MemoryFileSystem::count(Call call,
                                                                     std::string_view name,
                                                                     Location where) {
  ++calls_;
  log.push_back({call, std::string(name), where});
  if (on_call) on_call(log.back());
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

int MemoryFileSystem::error_number_for(std::string_view text) {
  const std::map<std::string_view, int> numbers = {
      {"Path not found", ENOENT},     {"Path/File access error", EACCES},
      {"Permission denied", EROFS},   {"Disk full", ENOSPC},
      {"Too many files", EMFILE},     {"Bad file name", ENAMETOOLONG},
      {"Device unavailable", ENODEV}, {"Device timeout", ETIMEDOUT},
  };
  const auto entry = numbers.find(text);
  return entry == numbers.end() ? EIO : entry->second;
}

void MemoryFileSystem::fail_with(std::string_view text, Call call, std::string_view name,
                                 Location where) const {
  const bool opening = call == Call::open_for_reading || call == Call::open_for_appending ||
                       call == Call::take_exclusively;
  const int error_number = error_number_for(text);
  throw Failure(text, where,
                {std::string(name),
                 opening ? FailureCause::Step::opening : FailureCause::Step::reading_or_writing,
                 std::strerror(error_number), error_number == ENOENT});
}

MemoryFileSystem::Open& MemoryFileSystem::handle(FileHandle file) { return open_.at(file); }

std::string& MemoryFileSystem::content_of(Open& open) {
  return open.nameless ? *open.nameless : files.at(open.name);
}

void MemoryFileSystem::replace(const std::string& name, std::optional<std::string> content) {
  std::shared_ptr<std::string> old;
  for (auto& [file, open] : open_) {
    if (open.name != name || open.nameless) continue;
    if (!old) {
      old = std::make_shared<std::string>(files.at(name));
      nameless.push_back(old);
    }
    open.nameless = old;
  }
  if (content) {
    files[name] = std::move(*content);
  } else {
    files.erase(name);
  }
}

bool MemoryFileSystem::names(std::string_view path, FileHandle file) {
  const Open& open = handle(file);
  return !open.nameless && open.name == path && files.contains(open.name);
}

FileHandle MemoryFileSystem::open_for_reading(std::string_view name, Location where) {
  if (auto failing = count(Call::open_for_reading, name, where))
    fail_with(failing->text, Call::open_for_reading, name, where);
  if (!files.contains(std::string(name)))
    fail_with("Path not found", Call::open_for_reading, name, where);
  open_[next_handle_] = {std::string(name), 0, std::nullopt};
  return next_handle_++;
}

void MemoryFileSystem::empty(FileHandle file, Location where) {
  Open& open = handle(file);
  if (auto failing = count(Call::empty, open.name, where))
    fail_with(failing->text, Call::empty, open.name, where);
  content_of(open).clear();
  open.position = 0;
}

AppendingFile MemoryFileSystem::open_for_appending(std::string_view path, Location where) {
  if (auto failing = count(Call::open_for_appending, path, where)) {
    fail_with(failing->text, Call::open_for_appending, path, where);
  }
  if (std::ranges::count(directories, path) > 0) {
    fail_with("Path/File access error", Call::open_for_appending, path, where);
  }
  const Creation creation = files.contains(std::string(path)) ? Creation::found : Creation::created;
  const std::string& content = files[std::string(path)];
  WholeLinePlace finder;
  finder.feed(content);
  const WholeLinePlace::Place place = finder.place(path);
  if (!locks && place.position != content.size()) throw PlaceNeedsLock(path, place.position);
  std::optional<Undo> undo;
  if (locks) undo = Undo{place.position, content.substr(place.position)};
  open_[next_handle_] = {std::string(path), place.position, undo, place.needs_line_end};
  return {next_handle_++, creation};
}

FileHandle MemoryFileSystem::take_exclusively(std::string_view path, Location where) {
  if (auto failing = count(Call::take_exclusively, path, where)) {
    fail_with(failing->text, Call::take_exclusively, path, where);
  }
  if (std::ranges::count(directories, path) > 0) {
    fail_with("Path/File access error", Call::take_exclusively, path, where);
  }
  const std::string name(path);
  files[name];
  open_[next_handle_] = {name, 0, std::nullopt};
  return next_handle_++;
}

std::size_t MemoryFileSystem::read(FileHandle file, std::span<char> into, Location where) {
  Open& open = handle(file);
  if (auto failing = count(Call::read, open.name, where))
    fail_with(failing->text, Call::read, open.name, where);
  const std::string& content = content_of(open);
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
  std::string& content = content_of(open);
  const std::size_t over = std::min(data.size(), content.size() - open.position);
  content.replace(open.position, over, data);
  open.position += data.size();
  if (failing) {
    undo_append(open);
    fail_with(failing->text, Call::write, open.name, where);
  }
}

void MemoryFileSystem::sync(FileHandle file, Location where) {
  Open& open = handle(file);
  if (auto failing = count(Call::sync, open.name, where)) {
    undo_append(open);
    fail_with(failing->text, Call::sync, open.name, where);
  }
}

void MemoryFileSystem::close(FileHandle file, Location where) {
  const std::string name = handle(file).name;
  open_.erase(file);
  if (auto failing = count(Call::close, name, where))
    fail_with(failing->text, Call::close, name, where);
}

void MemoryFileSystem::undo_append(Open& open) {
  if (!open.undo) return;
  std::string& content = content_of(open);
  content.resize(open.undo->position);
  content += open.undo->replaced;
  open.position = open.undo->position;
}

}  // namespace anscbbs::testing
