#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace anscbbs {

// A file or folder as Windows tells them apart: its volume's serial number
// and its index there.
struct FileIndex {
  std::uint32_t volume = 0;
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  friend bool operator==(const FileIndex&, const FileIndex&) = default;
};

// What an open of a path would reach: the file there, when it could be
// opened to be told apart; the folder its last name stands in, and that
// name; and whether a file may stand there that could not be opened (for
// want of handles, or of access) rather than none.
struct PathReach {
  std::optional<FileIndex> file;
  std::optional<FileIndex> folder;
  std::string name;
  bool unopened = false;
};

// Whether writing what a reaches would write what b reaches: one file; or,
// where either is no file that could be told apart, one name (letter case
// aside, as the system's file systems find names) in one folder. A file that
// could not be opened is never taken for another file.
bool reaches_one_file(const PathReach& a, const PathReach& b);

}  // namespace anscbbs
