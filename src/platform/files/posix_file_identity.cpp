#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "platform/files/file_identity.h"
#include "platform/files/file_name_rules.h"
#include "platform/files/posix_case_blind_names.h"
#include "platform/files/posix_path_walk.h"

namespace anscbbs {

namespace {

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What an open of path reaches, walked as the program's opens walk it, one
// folder at a time whatever the path's length.
using Reached = WalkEnd;

// Whether writing what a reaches would write what b reaches: one file, or
// one name yet to be created in one folder (letter case aside: a case-blind
// file system would create the one as the other).
bool one_file(const Reached& a, const Reached& b) {
  using Kind = Reached::Kind;
  if (a.kind == Kind::nowhere || b.kind == Kind::nowhere) return false;
  if (a.kind == Kind::file || b.kind == Kind::file) {
    return a.kind == b.kind && same_inode(a.info, b.info);
  }
  return equal_without_case(a.name, b.name) && same_inode(a.info, b.info);
}

}  // namespace

std::optional<std::string> first_naming_one_file(std::string_view path,
                                                 std::span<const std::string> names) {
  const Reached written = find_walked(path, Names::case_blind);
  const std::vector<std::string> entries = directory_entries("");
  // A folder that can be entered but not read: each name is tried as given,
  // as opening it does.
  const bool listed = !entries.empty();
  Reached named;
  if (fstatat(AT_FDCWD, ".", &named.info, 0) == 0) named.kind = Reached::Kind::name_in_folder;
  for (const std::string& name : names) {
    const std::optional<std::string> entry =
        listed ? match_case_blind(name, entries) : std::optional<std::string>(name);
    // The name itself too: a file created under it would be read under it.
    named.name = name;
    if (one_file(written, named)) return name;
    if (entry && one_file(written, find_walked(*entry, Names::as_given))) return name;
  }
  return std::nullopt;
}

}  // namespace anscbbs
