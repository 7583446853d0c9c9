#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/process_rights.h"

namespace anscbbs {

namespace {

struct Ids {
  uid_t real_user, effective_user, saved_user;
  gid_t real_group, effective_group, saved_group;
};

bool read_ids(Ids& ids) {
  return getresuid(&ids.real_user, &ids.effective_user, &ids.saved_user) == 0 &&
         getresgid(&ids.real_group, &ids.effective_group, &ids.saved_group) == 0;
}

bool users_real(const Ids& ids) {
  return ids.effective_user == ids.real_user && ids.saved_user == ids.real_user;
}

bool groups_real(const Ids& ids) {
  return ids.effective_group == ids.real_group && ids.saved_group == ids.real_group;
}

}  // namespace

bool give_up_extra_rights() {
  Ids started{};
  if (!read_ids(started)) return false;
  if (users_real(started) && groups_real(started)) return true;
  const uid_t user = started.real_user;
  const gid_t group = started.real_group;
  if (!groups_real(started) && setresgid(group, group, group) != 0) return false;
  if (!users_real(started) && setresuid(user, user, user) != 0) return false;
  Ids now{};
  if (!read_ids(now)) return false;
  bool gone =
      users_real(now) && groups_real(now) && now.real_user == user && now.real_group == group;
  // Another account cannot become root, nor take a group given up back; the
  // attempt fails with EPERM where the rights are gone for good.
  if (gone && user != 0) {
    const bool had_root = started.effective_user == 0 || started.saved_user == 0;
    if (had_root && (setuid(0) == 0 || errno != EPERM)) gone = false;
    for (const gid_t given_up : {started.effective_group, started.saved_group}) {
      if (given_up != group && (setgid(given_up) == 0 || errno != EPERM)) gone = false;
    }
  }
  if (!gone) errno = EPERM;
  return gone;
}

}  // namespace anscbbs
