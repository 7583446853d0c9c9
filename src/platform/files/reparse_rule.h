#pragma once

namespace anscbbs {

// Who an object of the file system belongs to, as a walk run with an
// administrator's rights sees it.
enum class Account {
  // The Administrators group or the system's own account: those the
  // program's rights come from.
  administrators,
  // The user the program runs as.
  running_user,
  other,
};

// Where a reparse point (a symbolic link or a junction) stands, as a walk
// finds it: the owner and the number of names of the reparse point, and the
// owner of the folder it is met in and whether an account other than the
// trusted two may add an entry to that folder or change who may.
struct ReparsePlace {
  Account link_owner;
  unsigned long link_names;
  Account folder_owner;
  bool folder_open_to_others;
};

// Whether a walk with an administrator's rights follows the reparse point:
// one owned by the administrators or by the running user and, when it has
// more than one name (a hard link anyone may make of a file they can
// read), only in a folder owned by one of them that no other account can
// add entries to. The rule of a POSIX walk run as root, with the
// administrators in root's place and the folder's access list in place of
// its mode bits.
bool follows_reparse_point(const ReparsePlace& place);

}  // namespace anscbbs
