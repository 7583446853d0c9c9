#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/descriptor_io.h"

namespace anscbbs {

// A symbolic link that a walk would not follow. what() is the reason in words.
class RefusedLink : public std::runtime_error {
 public:
  RefusedLink();
};

// Whether the components a path is written with are found as a case-blind
// file system finds them (case_blind_names.h), or exactly as given.
enum class Names { as_given, case_blind };

// Opens what path names as open(2) would with flags (O_PATH | O_DIRECTORY for
// a folder to enter; O_CREAT creates the last component, through a dangling
// link too), but one component at a time from the folder reached so far, held
// open, so that the link or folder that is looked at is the one opened. Run as
// root (effective user 0), the walk follows each symbolic link itself, and
// only one owned by root or by the user who started the program (the real
// user), at most 40 of them (ELOOP); otherwise the kernel follows links as it
// always does. Returns the descriptor, or -1 with errno set when the system
// refuses; throws RefusedLink.
int open_walked(std::string_view path, int flags, Names names, OpenWait wait);

}  // namespace anscbbs
