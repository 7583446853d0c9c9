#include "platform/process_rights.h"

namespace anscbbs {

// Windows has no set-user-ID or set-group-ID programs: a process runs with
// the token of the account that started it, and no file's mode can give it
// another's. There are no extra rights to give up. An administrator's
// elevated run is the account's own choice; the walk of each path
// (files/win32_path_walk.h) keeps it from following links others planted.
bool give_up_extra_rights() { return true; }

}  // namespace anscbbs
