#include "platform/files/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/files/case_blind_names.h"
#include "platform/files/file_name_rules.h"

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

bool same_folder(const std::string& a, const std::string& b) {
  struct stat a_info, b_info;
  return stat(a.c_str(), &a_info) == 0 && stat(b.c_str(), &b_info) == 0 &&
         same_inode(a_info, b_info);
}

// More links in a row than the system follows: it gives up with ELOOP.
constexpr int link_limit = 40;

// What an open of path reaches, its links followed: the file there or,
// where there is none, the name an open that creates would create: the last
// name of a chain of links that ends nowhere.
struct Reached {
  bool exists = false;
  struct stat info = {};  // when it exists
  Found created;          // when it does not
};

Reached reached_by(std::string path) {
  Reached reached;
  for (int links = 0; links <= link_limit; ++links) {
    if (stat(path.c_str(), &reached.info) == 0) {
      reached.exists = true;
      return reached;
    }
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    std::string target(static_cast<std::size_t>(link.st_size) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) break;
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : split(path).folder + "/" + target;
  }
  reached.created = split(path);
  return reached;
}

// Whether writing what a reaches would write what b reaches: one file, or
// one name yet to be created in one folder (letter case aside: a case-blind
// file system would create the one as the other).
bool one_file(const Reached& a, const Reached& b) {
  if (a.exists || b.exists) return a.exists && b.exists && same_inode(a.info, b.info);
  return equal_without_case(a.created.name, b.created.name) &&
         same_folder(a.created.folder, b.created.folder);
}

}  // namespace

std::optional<std::string> first_naming_one_file(std::string_view path,
                                                 std::span<const std::string> names) {
  const Reached written = reached_by(resolve_case_blind(path));
  const std::vector<std::string> entries = directory_entries("");
  // A folder that can be entered but not read: each name is tried as given,
  // as opening it does.
  const bool listed = !entries.empty();
  for (const std::string& name : names) {
    const std::optional<std::string> entry =
        listed ? match_case_blind(name, entries) : std::optional<std::string>(name);
    // The name itself too: a file created under it would be read under it.
    const Reached named{false, {}, Found{".", name}};
    if (one_file(written, named)) return name;
    if (entry && one_file(written, reached_by(*entry))) return name;
  }
  return std::nullopt;
}

}  // namespace anscbbs
