/*
 * Finds path components without regard to letter case by listing the folder they should be in.
 * resolve_case_blind works on the path's text from left to right, while case_blind_entry looks in
 * a folder already held open. Both leave the comparison to match_case_blind, and a folder that
 * cannot be opened gives no match rather than an error.
 */
#include "platform/files/posix_case_blind_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_name_rules.h"

namespace anscbbs {

namespace {

bool exists(const std::string& path) {
  struct stat info;
  // lstat, so a dangling link counts as there and keeps its name as given.
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::vector<std::string> directory_entries(const std::string& directory) {
  std::vector<std::string> entries;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) entries.emplace_back(entry->d_name);
  closedir(dir);
  return entries;
}

std::optional<std::string> case_blind_entry(int folder, std::string_view name) {
  // Reading a folder needs a descriptor of its own, opened for reading.
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return std::nullopt;
  DIR* dir = fdopendir(listed);
  if (dir == nullptr) {
    // fdopendir takes the descriptor over only when it succeeds; closedir then closes it.
    close(listed);
    return std::nullopt;
  }
  std::vector<std::string> entries;
  while (const dirent* entry = readdir(dir)) entries.emplace_back(entry->d_name);
  closedir(dir);
  return match_case_blind(name, entries);
}

std::string resolve_case_blind(std::string_view path) {
  std::string resolved;
  std::size_t start = 0;
  if (path.starts_with('/')) {
    resolved.push_back('/');
    start = 1;
  }
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string component(path.substr(start, slash - start));
    const std::string directory = resolved;
    std::string chosen = component;
    if (!component.empty() && component != "." && component != ".." &&
        !exists(directory + component)) {
      const auto entries = directory_entries(directory);
      if (auto match = match_case_blind(component, entries)) chosen = *match;
    }
    resolved += chosen;
    if (slash < path.size()) resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

}  // namespace anscbbs
