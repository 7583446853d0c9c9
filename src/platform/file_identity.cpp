#include "platform/file_identity.h"

#include <sys/stat.h>

#include <vector>

#include "platform/case_blind_names.h"
#include "platform/file_name_rules.h"

namespace anscbbs {

namespace {

struct Found {
  std::string folder;  // "." for a bare name
  std::string name;
};

Found split(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool is_working_folder(const std::string& folder) {
  struct stat folder_info, working_info;
  return stat(folder.c_str(), &folder_info) == 0 && stat(".", &working_info) == 0 &&
         same_inode(folder_info, working_info);
}

}  // namespace

std::optional<std::string> first_naming_one_file(std::string_view path,
                                                 std::span<const std::string> names) {
  const std::string found_path = resolve_case_blind(path);
  struct stat path_info;
  const bool path_exists = stat(found_path.c_str(), &path_info) == 0;
  const Found parts = split(found_path);
  const std::vector<std::string> entries = directory_entries("");
  for (const std::string& name : names) {
    // A name the folder lacks, or a link that leads nowhere, is no file yet.
    const std::optional<std::string> entry = match_case_blind(name, entries);
    struct stat info;
    const bool exists = entry && stat(entry->c_str(), &info) == 0;
    if (path_exists && exists) {
      if (same_inode(path_info, info)) return name;
    } else if (!path_exists && !exists) {
      if (equal_without_case(parts.name, name) && is_working_folder(parts.folder)) return name;
    }
  }
  return std::nullopt;
}

}  // namespace anscbbs
