#include <windows.h>

#include <string>

#include "platform/files/file_identity.h"
#include "platform/files/file_name_rules.h"
#include "platform/files/win32_path_walk.h"

namespace anscbbs {

namespace {

// A file or folder as the system tells them apart: its volume and its
// index there.
struct Identity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  friend bool operator==(const Identity&, const Identity&) = default;
};

bool identify(std::string_view path, Identity& identity) {
  HANDLE found = INVALID_HANDLE_VALUE;
  try {
    found = open_walked(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  } catch (const RefusedLink&) {
    return false;
  }
  if (found == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool told = GetFileInformationByHandle(found, &info) != 0;
  CloseHandle(found);
  if (told) identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return told;
}

// What an open of path reaches: the file there; or, where there is none,
// the folder its last name would be created in and that name; nowhere when
// the folder is missing too.
struct Reached {
  enum class Kind { nowhere, file, name_in_folder } kind = Kind::nowhere;
  Identity identity;  // the file's, or the folder's
  std::string name;
};

Reached reach(std::string_view path) {
  Reached reached;
  if (identify(path, reached.identity)) {
    reached.kind = Reached::Kind::file;
    return reached;
  }
  const std::string_view name = last_path_component(path);
  std::string folder(path.substr(0, path.size() - name.size()));
  if (folder.empty() || folder.back() == ':') folder += '.';
  if (!name.empty() && identify(folder, reached.identity)) {
    reached.kind = Reached::Kind::name_in_folder;
    reached.name = std::string(name);
  }
  return reached;
}

// Whether writing what a reaches would write what b reaches: one file, or
// one name yet to be created in one folder, letter case aside, as the
// system's own file systems find names.
bool one_file(const Reached& a, const Reached& b) {
  using Kind = Reached::Kind;
  if (a.kind == Kind::nowhere || b.kind == Kind::nowhere || a.kind != b.kind) return false;
  if (a.kind == Kind::name_in_folder && !equal_without_case(a.name, b.name)) return false;
  return a.identity == b.identity;
}

}  // namespace

std::optional<std::string> first_naming_one_file(std::string_view path,
                                                 std::span<const std::string> names) {
  const Reached written = reach(path);
  for (const std::string& name : names) {
    if (one_file(written, reach(name))) return name;
  }
  return std::nullopt;
}

}  // namespace anscbbs
