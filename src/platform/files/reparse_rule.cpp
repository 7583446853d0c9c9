/*
 * Decides from facts already gathered, without a system call: two names in a folder owned by other
 * mean refusal.
 */
#include "platform/files/reparse_rule.h"

namespace anscbbs {

bool follows_reparse_point(const ReparsePlace& place) {
  const auto trusted = [](Account account) { return account != Account::other; };
  if (!trusted(place.link_owner)) return false;
  if (place.link_names <= 1) return true;
  return trusted(place.folder_owner) && !place.folder_open_to_others;
}

}  // namespace anscbbs
