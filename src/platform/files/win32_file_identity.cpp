/*
 * Tells whether paths lead to one file by asking the system, not by comparing their spelling. Each
 * path becomes a PathReach: the identity of its file, that of its folder, and its last name. Two
 * files that are there are compared by identity; otherwise folder and name may decide.
 */
#include <windows.h>

#include <string>

#include "platform/files/file_identity.h"
#include "platform/files/file_name_rules.h"
#include "platform/files/win32_identity_rule.h"
#include "platform/files/win32_path_walk.h"

namespace anscbbs {

namespace {

enum class Found { file, absent, unopened };

Found identify(std::string_view path, FileIndex& index) {
  HANDLE found = INVALID_HANDLE_VALUE;
  try {
    // Asks for no access rights, since only the identity is read; FILE_FLAG_BACKUP_SEMANTICS lets
    // a folder open too.
    found = open_walked(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  } catch (const RefusedLink&) {
    return Found::unopened;
  }
  if (found == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Found::absent
                                                                          : Found::unopened;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool told = GetFileInformationByHandle(found, &info) != 0;
  CloseHandle(found);
  if (!told) return Found::unopened;
  index = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return Found::file;
}

PathReach reach(std::string_view path) {
  PathReach reached;
  FileIndex index;
  const Found found = identify(path, index);
  if (found == Found::file) reached.file = index;
  reached.unopened = found == Found::unopened;
  reached.name = std::string(last_path_component(path));
  std::string folder(path.substr(0, path.size() - reached.name.size()));
  // "a.txt" leaves an empty folder part, which becomes "."; "C:a.txt" leaves "C:", which becomes
  // "C:.", the current folder of that drive.
  if (folder.empty() || folder.back() == ':') folder += '.';
  if (!reached.name.empty() && identify(folder, index) == Found::file) reached.folder = index;
  return reached;
}

}  // namespace

bool reaches_one_file(const PathReach& a, const PathReach& b) {
  if (a.file && b.file) return *a.file == *b.file;
  // One of them is a file that is there and the other none: unless the other
  // could not be opened, they are two.
  if ((a.file || b.file) && !a.unopened && !b.unopened) return false;
  // Both are absent, or one could not be opened: "x\New.txt" and "x\new.txt" then count as one.
  return a.folder && b.folder && *a.folder == *b.folder && equal_without_case(a.name, b.name);
}

std::optional<std::string> first_naming_one_file(std::string_view path,
                                                 std::span<const std::string> names) {
  const PathReach written = reach(path);
  for (const std::string& name : names) {
    if (reaches_one_file(written, reach(name))) return name;
  }
  return std::nullopt;
}

}  // namespace anscbbs
