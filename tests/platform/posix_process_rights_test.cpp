#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/process_rights.h"
#include "support/temporary_folder.h"

namespace anscbbs {
namespace {

constexpr uid_t nobody = 65534;

struct Started {
  const char* label;
  uid_t real_user, effective_user, saved_user;
  gid_t real_group, effective_group, saved_group;
};

// What a child process started with the ids found once it gave its extra
// rights up: 0 when every id is the real one, a file of root's alone (where
// one is named) cannot be opened by another account, and root's rights
// cannot be taken back.
enum Found { all_real = 0, not_given_up, ids_left, opened_root_file, root_taken_back, unset };

int in_child(const Started& ids, const std::string& root_file) {
  const pid_t child = fork();
  if (child == 0) {
    if (setresgid(ids.real_group, ids.effective_group, ids.saved_group) != 0 ||
        setresuid(ids.real_user, ids.effective_user, ids.saved_user) != 0) {
      _exit(unset);
    }
    if (!give_up_extra_rights()) _exit(not_given_up);
    uid_t users[3];
    gid_t groups[3];
    getresuid(&users[0], &users[1], &users[2]);
    getresgid(&groups[0], &groups[1], &groups[2]);
    for (int i = 0; i < 3; ++i) {
      if (users[i] != ids.real_user || groups[i] != ids.real_group) _exit(ids_left);
    }
    if (ids.real_user != 0) {
      if (!root_file.empty() && (open(root_file.c_str(), O_RDONLY) >= 0 || errno != EACCES)) {
        _exit(opened_root_file);
      }
      if (setuid(0) == 0 || setgid(0) == 0) _exit(root_taken_back);
    }
    _exit(all_real);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ProcessRights, ChangesNothingWhenTheIdsAreTheRealOnes) {
  uid_t user[3];
  gid_t group[3];
  getresuid(&user[0], &user[1], &user[2]);
  getresgid(&group[0], &group[1], &group[2]);
  const Started ids{"as started", user[0], user[0], user[0], group[0], group[0], group[0]};
  if (user[1] != user[0] || user[2] != user[0] || group[1] != group[0] || group[2] != group[0]) {
    GTEST_SKIP() << "the tests run with extra rights themselves";
  }
  // Whoever runs the tests: no file of root's alone can be made for them.
  EXPECT_EQ(in_child(ids, ""), all_real);
}

TEST(ProcessRights, GivesUpSetUserIdAndSetGroupIdRightsForGood) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can start a process with another's ids";
  const testing::TemporaryFolder folder;
  folder.write("root.txt", "root's alone");
  // Readable by root's group too, so that a set-group-ID root would read it.
  ASSERT_EQ(chmod(folder.path("root.txt").c_str(), 0640), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const Started cases[] = {
      {"set-user-ID root", nobody, 0, 0, nobody, nobody, nobody},
      {"set-group-ID root", nobody, nobody, nobody, nobody, 0, 0},
      {"both", nobody, 0, 0, nobody, 0, 0},
      {"root saved alone", nobody, nobody, 0, nobody, nobody, 0},
      {"root's copy set-user-ID nobody", 0, nobody, nobody, 0, nobody, nobody},
  };
  for (const Started& ids : cases) {
    SCOPED_TRACE(ids.label);
    EXPECT_EQ(in_child(ids, folder.path("root.txt")), all_real);
  }
}

}  // namespace
}  // namespace anscbbs
