#pragma once

#include <windows.h>

#include <string_view>

#include "platform/files/refused_link.h"
#include "platform/files/reparse_rule.h"

namespace anscbbs {

// Whether the process runs with an administrator's full rights (its token
// is elevated): links it follows must then be ones nobody else could plant.
bool runs_elevated();

// Whose a security identifier is, for follows_reparse_point.
Account account_of(PSID sid);

// Whether an access list lets an account other than the administrators,
// the system and the running user add entries to a folder, take them away,
// or change who may; no list at all lets everyone. Entries that only pass
// on to what the folder holds are not the folder's own.
bool open_to_others(const ACL* list);

// Opens path as CreateFileW does, with access, every share flag (so that
// other programs may read, write, rename and delete the file while it is
// open), disposition and flags. Run elevated, each component of the path is
// looked at first, opened without following it and held so that it cannot
// be renamed away: a symbolic link or a junction is followed only where
// follows_reparse_point (reparse_rule.h) trusts it, else RefusedLink is
// thrown. Otherwise the system follows links as it always does. Returns
// INVALID_HANDLE_VALUE with GetLastError set when the system refuses.
HANDLE open_walked(std::string_view path, DWORD access, DWORD disposition, DWORD flags);

}  // namespace anscbbs
