#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/files/refused_link.h"
#include "platform/posix_descriptor_io.h"

namespace anscbbs {

// Where a symbolic link stands, as a walk finds it: the owner and the number
// of names of the link, and the owner and mode of the folder it is met in.
struct LinkPlace {
  uid_t link_owner;
  nlink_t link_names;
  uid_t folder_owner;
  mode_t folder_mode;
};

// Whether a walk run as root follows the link: one owned by root or by the
// real user, and, when the link has more than one name, only in a folder that
// no other account can write (owned by root or the real user, writable by
// neither its group nor others). A second name for root's link is a hard
// link anyone may make where the system allows links to others' files, in
// any folder they can write; a link with one name that stands in such a
// folder was put there by its owner.
bool follows_link(const LinkPlace& place, uid_t real_user);

// Whether the components a path is written with are found as a case-blind
// file system finds them (posix_case_blind_names.h), or exactly as given.
enum class Names { as_given, case_blind };

// Opens what path names as open(2) would with flags (O_PATH | O_DIRECTORY for
// a folder to enter; O_CREAT creates the last component, through a dangling
// link too), but one component at a time from the folder reached so far, held
// open, so that the link or folder that is looked at is the one opened. Run as
// root (effective user 0), the walk follows each symbolic link itself, and
// only one that follows_link trusts for the user who started the program (the
// real user), at most 40 of them (ELOOP); otherwise the kernel follows links
// as it always does. Returns the descriptor, or -1 with errno set when the system
// refuses; throws RefusedLink.
int open_walked(std::string_view path, int flags, Names names, OpenWait wait);

// Where an open_walked of path that creates would write, walked the same way
// (whatever the path's length) but following every link, whoever owns it,
// and looking at the last name without opening it: the file there; or, where
// there is none, the folder the last name would be created in and that name,
// a chain of links that leads nowhere followed to the name at its end;
// nowhere when no open could create a file there (a folder missing, a loop).
struct WalkEnd {
  enum class Kind { nowhere, file, name_in_folder } kind = Kind::nowhere;
  struct stat info = {};  // the file's, or the folder's
  std::string name;       // the name to be created, for name_in_folder
};
WalkEnd find_walked(std::string_view path, Names names);

}  // namespace anscbbs
