#pragma once

namespace anscbbs {

// Gives the program the user and group of the account that started it (its
// real ids) as its effective and saved ones too, so that a copy installed
// set-user-ID or set-group-ID opens nothing that account could not: the
// group first, while the user may still change it, then the user. Checks
// that the ids are the real ones afterwards and, where root's were given up
// by another account, that they cannot be taken back. To be called before
// anything opens a file; false when the rights could not be given up for
// good (errno set, EPERM when they could be taken back).
bool give_up_extra_rights();

}  // namespace anscbbs
