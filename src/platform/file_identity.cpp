#include "platform/file_identity.h"

#include <sys/stat.h>

#include <string>

#include "platform/file_name_rules.h"
#include "platform/posix_file_system.h"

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

}  // namespace

bool names_one_file(std::string_view a, std::string_view b) {
  const std::string found_a = resolve_case_blind(a);
  const std::string found_b = resolve_case_blind(b);
  struct stat info_a, info_b;
  const bool a_exists = stat(found_a.c_str(), &info_a) == 0;
  const bool b_exists = stat(found_b.c_str(), &info_b) == 0;
  if (a_exists && b_exists) return same_inode(info_a, info_b);
  if (a_exists || b_exists) return false;
  const Found parts_a = split(found_a);
  const Found parts_b = split(found_b);
  struct stat folder_a, folder_b;
  return equal_without_case(parts_a.name, parts_b.name) &&
         stat(parts_a.folder.c_str(), &folder_a) == 0 &&
         stat(parts_b.folder.c_str(), &folder_b) == 0 && same_inode(folder_a, folder_b);
}

}  // namespace anscbbs
