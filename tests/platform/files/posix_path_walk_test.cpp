/*
 * Runs open_walked and find_walked over real folders, files and symbolic links, then gives
 * follows_link plain records of a link's owner and place. The fixture's helpers turn a walk into a
 * string, either the bytes read or an errno text, so that success and failure compare alike in one
 * table. Tests that need links of another owner use a second fixture, which skips them unless the
 * effective user is root. Opening and finding differ: an open may throw RefusedLink for a link it
 * will not follow, while a find follows that link and tells where it leads.
 */
#include "platform/files/posix_path_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "support/temporary_folder.h"

namespace anscbbs {
namespace {

// Stands for another account: it only has to differ from root and from the real user. chown takes
// the bare number, so no account needs to have it.
constexpr uid_t nobody = 65534;

// Each test works in a fresh temporary folder, made the current one.
class PathWalk : public ::testing::Test {
 protected:
  // The target is stored as written, not looked up, so it may dangle, and a relative one counts
  // from the folder the link stands in.
  void link(const std::string& target, const std::string& name, uid_t owner = 0) const {
    ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0) << name;
    // Giving a link away takes root; for anyone else the owner argument is ignored. lchown changes
    // the link itself, where chown would follow it to the target.
    if (geteuid() == 0) {
      ASSERT_EQ(lchown(name.c_str(), owner, owner), 0) << name;
    }
  }
  // The bytes of what path opens as, or "errno N (text)".
  static std::string read(const std::string& path, Names names = Names::case_blind) {
    const UniqueDescriptor fd(open_walked(path, O_RDONLY, names, OpenWait::never));
    // A failed walk returns no descriptor and leaves its reason in errno. The text has the form
    // error() gives, so a case can expect bytes or an error in one field.
    if (!fd.valid()) return "errno " + std::to_string(errno) + " (" + std::strerror(errno) + ")";
    char bytes[64];
    // The global read needs its "::" because this helper has the same name. One call of up to 64
    // bytes is enough for the short contents used here.
    const ssize_t got = ::read(fd.get(), bytes, sizeof bytes);
    return got < 0 ? "unreadable" : std::string(bytes, static_cast<std::size_t>(got));
  }
  static std::string error(int number) {
    return "errno " + std::to_string(number) + " (" + std::strerror(number) + ")";
  }
  // Writes bytes into what path opens as with flags; "" or the error.
  static std::string write(const std::string& path, int flags, const std::string& bytes) {
    const UniqueDescriptor fd(open_walked(path, flags, Names::case_blind, OpenWait::never));
    if (!fd.valid()) return error(errno);
    return ::write(fd.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())
               ? ""
               : "short write";
  }

  testing::TemporaryFolder folder_{testing::TemporaryFolder::Enter::yes};
};

TEST_F(PathWalk, FindsWhatTheKernelWouldAndNamesWithoutRegardToCase) {
  ASSERT_EQ(mkdir("Sub", 0755), 0);
  folder_.write("Sub/Bull.TXT", "bulletin");
  folder_.write("plain", "plain");
  link("Sub", "to_sub");
  link(folder_.path("Sub"), "absolute");
  // The ".." counts from Sub, where to_sub leads, so it comes back to the test's folder and finds
  // Sub from there.
  link("to_sub/../Sub/Bull.TXT", "through_parent");
  // Taken from the current folder instead of Sub, this target would not exist.
  link("Bull.TXT", "Sub/relative_to_its_folder");
  link("sub/bull.txt", "other_case_target");
  struct Case {
    std::string path;
    std::string read;
  };
  // A slash at the end asks for a folder, so "Sub/Bull.TXT/" fails with ENOTDIR although the file
  // is there. The file "plain" used as a folder fails the same way, while an absent folder gives
  // ENOENT.
  const Case cases[] = {
      {"Sub/Bull.TXT", "bulletin"},
      {"SUB/bull.txt", "bulletin"},
      {"./sub/../SUB/BULL.txt", "bulletin"},
      {"to_sub/Bull.TXT", "bulletin"},
      {"TO_SUB/bull.txt", "bulletin"},
      {"absolute/Bull.TXT", "bulletin"},
      {folder_.path() + "//Sub/Bull.TXT", "bulletin"},
      {"through_parent", "bulletin"},
      {"Sub/relative_to_its_folder", "bulletin"},
      // A link's target is found as the kernel finds it, letter case and all.
      {"other_case_target", error(ENOENT)},
      {"Sub/absent", error(ENOENT)},
      {"absent/Bull.TXT", error(ENOENT)},
      {"plain/Bull.TXT", error(ENOTDIR)},
      {"Sub/Bull.TXT/", error(ENOTDIR)},
      {"", error(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(read(c.path), c.read);
  }
  // The same path was found above without regard to case; as given, no folder is called SUB.
  EXPECT_EQ(read("SUB/bull.txt", Names::as_given), error(ENOENT));

  // A folder to enter, or a file looked at with O_PATH, is what the links
  // lead to, not a link.
  struct stat sub {};
  ASSERT_EQ(stat("Sub", &sub), 0);
  for (const auto& [path, flags] :
       {std::pair{"to_sub/", O_PATH | O_DIRECTORY}, std::pair{"absolute", O_PATH | O_DIRECTORY},
        std::pair{"to_sub", O_PATH}}) {
    SCOPED_TRACE(path);
    const UniqueDescriptor folder(open_walked(path, flags, Names::as_given, OpenWait::never));
    ASSERT_TRUE(folder.valid()) << std::strerror(errno);
    struct stat walked {};
    ASSERT_EQ(fstat(folder.get(), &walked), 0);
    // A link has an inode number of its own, so an equal number shows that the descriptor is on
    // Sub and not on the link.
    EXPECT_EQ(walked.st_ino, sub.st_ino);
  }
  EXPECT_EQ(open_walked("Sub/Bull.TXT", O_PATH | O_DIRECTORY, Names::as_given, OpenWait::never),
            -1);
  EXPECT_EQ(errno, ENOTDIR);
}

// At most 40 links on one path, as the kernel has it.
TEST_F(PathWalk, EndsALongChainOfLinksWithELOOP) {
  folder_.write("end", "end");
  link("end", "link0");
  for (int i = 1; i <= 40; ++i) {
    link("link" + std::to_string(i - 1), "link" + std::to_string(i));
  }
  // link0 is one link away from the file, so link39 passes 40 links and still opens; link40 passes
  // 41 and fails.
  EXPECT_EQ(read("link39"), "end");
  EXPECT_EQ(read("link40"), error(ELOOP));
  // A link to itself has no end, so only the count of links stops the walk.
  link("loop", "loop");
  EXPECT_EQ(read("loop"), error(ELOOP));
}

TEST_F(PathWalk, CreatesTheLastComponentThroughDanglingLinksAndOtherCases) {
  ASSERT_EQ(mkdir("Sub", 0755), 0);
  folder_.write("Sub/Bull.TXT", "old");
  link("Sub/new.txt", "dangling");
  // The existing Bull.TXT is matched and truncated; no second file named BULL.txt is made beside
  // it.
  EXPECT_EQ(write("sub/BULL.txt", O_WRONLY | O_CREAT | O_TRUNC, "new"), "");
  EXPECT_EQ(folder_.read("Sub/Bull.TXT"), "new");
  // With O_EXCL a dangling link counts as an existing name. This stands before the next write,
  // which creates the target and ends the dangling.
  EXPECT_EQ(write("dangling", O_WRONLY | O_CREAT | O_EXCL, "x"), error(EEXIST));
  EXPECT_EQ(write("dangling", O_WRONLY | O_CREAT, "through"), "");
  EXPECT_EQ(folder_.read("Sub/new.txt"), "through");
  // The folder is matched without case, but a name that matches nothing is created with the
  // letters given.
  EXPECT_EQ(write("sub/other.txt", O_WRONLY | O_CREAT, "made"), "");
  EXPECT_EQ(folder_.read("Sub/other.txt"), "made");
  EXPECT_EQ(write("Sub/", O_WRONLY | O_CREAT, "x"), error(EISDIR));
}

// What find_walked tells: the file a creating open would write, or the
// folder and the name it would create, also past PATH_MAX.
TEST_F(PathWalk, FindsWhereACreatingOpenWouldWriteAtAnyLength) {
  ASSERT_EQ(mkdir("Sub", 0755), 0);
  folder_.write("Sub/Bull.TXT", "bulletin");
  link("Sub/new.txt", "dangling");
  link("dangling", "chain");
  link("loop", "loop");
  std::string long_way;
  // Adds 4200 bytes that lead nowhere, more than PATH_MAX, so the path cannot be handed to the
  // system in one piece.
  for (int i = 0; i < 2100; ++i) long_way += "./";
  ASSERT_GT(long_way.size(), static_cast<std::size_t>(PATH_MAX));
  struct stat file {
  }, sub{}, here{};
  ASSERT_EQ(stat("Sub/Bull.TXT", &file), 0);
  ASSERT_EQ(stat("Sub", &sub), 0);
  ASSERT_EQ(stat(".", &here), 0);
  using Kind = WalkEnd::Kind;
  struct Case {
    std::string path;
    Kind kind;
    // The file itself for Kind::file, the folder that would get the new name for
    // Kind::name_in_folder, and null for Kind::nowhere, where no place is compared.
    const struct stat* at;
    std::string name;
  };
  // "chain" leads to "dangling" and that to Sub/new.txt, so the answer is the folder Sub and the
  // name new.txt, not the name of either link.
  const Case cases[] = {
      {"Sub/Bull.TXT", Kind::file, &file, ""},
      {long_way + "sub/bull.txt", Kind::file, &file, ""},
      {folder_.path() + "/" + long_way + "Sub/Bull.TXT", Kind::file, &file, ""},
      {"Sub/absent.txt", Kind::name_in_folder, &sub, "absent.txt"},
      {long_way + "SUB/absent.txt", Kind::name_in_folder, &sub, "absent.txt"},
      {"dangling", Kind::name_in_folder, &sub, "new.txt"},
      {long_way + "chain", Kind::name_in_folder, &sub, "new.txt"},
      {long_way + "absent.txt", Kind::name_in_folder, &here, "absent.txt"},
      {"absent/x.txt", Kind::nowhere, nullptr, ""},
      {"loop", Kind::nowhere, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Shows only the last 40 characters of a long path, where the cases differ.
    SCOPED_TRACE(c.path.size() > 80 ? c.path.substr(c.path.size() - 40) : c.path);
    const WalkEnd end = find_walked(c.path, Names::case_blind);
    EXPECT_EQ(end.kind, c.kind);
    EXPECT_EQ(end.name, c.name);
    if (c.at != nullptr) {
      // An inode number is unique only within its device, so both are compared.
      EXPECT_EQ(end.info.st_dev, c.at->st_dev);
      EXPECT_EQ(end.info.st_ino, c.at->st_ino);
    }
  }
}

// The links of /proc are the kernel's to follow: /dev/stdin and the like.
TEST_F(PathWalk, OpensTheLinksOfProc) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const UniqueDescriptor read_end(ends[0]);
  const UniqueDescriptor write_end(ends[1]);
  // Written before the read: with the write end open and the pipe empty, the read would block.
  ASSERT_EQ(::write(write_end.get(), "piped", 5), 5);
  // The text of such a link names no file that a walk could look up, so the kernel itself has to
  // follow it.
  EXPECT_EQ(read("/proc/self/fd/" + std::to_string(read_end.get()), Names::as_given), "piped");
}

class PathWalkAsRoot : public PathWalk {
 protected:
  // A skip in SetUp keeps the test's body from running.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the owner of a link is checked only for root";
  }
  // Only RefusedLink counts as a refusal; an open that fails with an errno gives false. The flags
  // act for real, so O_TRUNC through a link that was followed would empty its target.
  static bool refused(const std::string& path, int flags) {
    try {
      const UniqueDescriptor fd(open_walked(path, flags, Names::case_blind, OpenWait::never));
    } catch (const RefusedLink& refused) {
      EXPECT_STREQ(refused.what(), "a symbolic link on its path belongs to another user");
      return true;
    }
    return false;
  }
};

// Anyone who can write into a folder could plant a link there; root follows
// only its own and those of the user who started the program.
TEST_F(PathWalkAsRoot, FollowsNoLinkOfAnotherUserAnywhereOnThePath) {
  ASSERT_EQ(mkdir("victim", 0755), 0);
  folder_.write("victim/today.txt", "precious");
  ASSERT_EQ(mkdir("home", 0755), 0);
  link(folder_.path("victim"), "planted_folder", nobody);
  link("victim/today.txt", "planted_file", nobody);
  link(folder_.path("victim"), "home/files", nobody);
  link("home/files", "root_link_to_planted", 0);
  // Root's link comes first and leads to one of another user, so checking the first link alone
  // would not be enough.
  link("planted_folder", "root_link_to_root_link", 0);
  link("today.txt", "victim/own", 0);
  struct Case {
    const char* path;
    bool refused;
  };
  const Case cases[] = {
      {"planted_folder/today.txt", true},
      {"PLANTED_FOLDER/today.txt", true},
      {"planted_file", true},
      {"root_link_to_planted/today.txt", true},
      {"root_link_to_root_link/today.txt", true},
      {"home/files/today.txt", true},
      {"victim/own", false},
      {"victim/today.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Allowed paths are opened for reading only, which leaves the file's content for the later
    // checks.
    if (!c.refused) {
      EXPECT_FALSE(refused(c.path, O_RDONLY));
      continue;
    }
    for (const int flags : {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_CREAT}) {
      SCOPED_TRACE(flags);
      EXPECT_TRUE(refused(c.path, flags));
    }
    EXPECT_EQ(folder_.read("victim/today.txt"), "precious");
  }
  EXPECT_TRUE(refused("planted_folder", O_PATH | O_DIRECTORY));
  EXPECT_TRUE(refused("root_link_to_planted/", O_PATH | O_DIRECTORY));
  // No link stands on this path, so the ".." in it gives no cause for refusal.
  EXPECT_FALSE(refused("victim/../victim", O_PATH | O_DIRECTORY));
}

// Finding only looks: it follows the links an open would refuse, so that a
// guard sees where they lead, and throws nothing.
TEST_F(PathWalkAsRoot, FindsThroughLinksOfAnyOwner) {
  ASSERT_EQ(mkdir("victim", 0755), 0);
  folder_.write("victim/today.txt", "precious");
  link("victim/today.txt", "planted", nobody);
  link("victim/new.txt", "planted_nowhere", nobody);
  struct stat victim {};
  ASSERT_EQ(stat("victim", &victim), 0);
  // Shows that an open refuses the very link which the find below follows.
  EXPECT_TRUE(refused("planted", O_RDONLY));
  const WalkEnd found = find_walked("planted", Names::case_blind);
  EXPECT_EQ(found.kind, WalkEnd::Kind::file);
  const WalkEnd missing = find_walked("planted_nowhere", Names::case_blind);
  EXPECT_EQ(missing.kind, WalkEnd::Kind::name_in_folder);
  // The target is missing, so the place told is the folder victim, where the link leads, not the
  // folder holding the link.
  EXPECT_EQ(missing.info.st_ino, victim.st_ino);
  EXPECT_EQ(missing.name, "new.txt");
}

TEST_F(PathWalkAsRoot, FollowsTheLinksOfRootAndOfTheRealUser) {
  // Run as root, the real user is root, or another for a setuid program,
  // which the end-to-end tests start with setpriv.
  ASSERT_EQ(mkdir("files", 0755), 0);
  folder_.write("files/today.txt", "today");
  link("files", "bbs", getuid());
  // The path passes two links, srv and then bbs, and both owners have to be accepted.
  link(folder_.path("bbs"), "srv", 0);
  EXPECT_EQ(read("srv/today.txt"), "today");
  EXPECT_EQ(write("srv/new.txt", O_WRONLY | O_CREAT, "made"), "");
  EXPECT_EQ(folder_.read("files/new.txt"), "made");
}

// Root's own link (/etc/alternatives/awk, say) given a second name by
// another account, which the system allows where links to others' files are
// allowed (fs.protected_hardlinks=0): its owner is root, but its folder tells
// who could have put it there.
TEST_F(PathWalkAsRoot, FollowsASecondNameOfALinkOnlyWhereNoOtherAccountWrites) {
  ASSERT_EQ(mkdir("etc", 0755), 0);
  folder_.write("etc/victim", "precious");
  link(folder_.path("etc/victim"), "etc/awk", 0);
  struct Case {
    const char* label;
    uid_t owner;
    mode_t mode;
    bool second_name;
    bool followed;
  };
  const Case cases[] = {
      {"one name, another's folder", nobody, 0755, false, true},
      {"one name, root's folder open to all", 0, 01777, false, true},
      {"second name, another's folder", nobody, 0755, true, false},
      {"second name, root's folder open to its group", 0, 0775, true, false},
      {"second name, root's sticky folder open to all", 0, 01777, true, false},
      {"second name, root's own folder", 0, 0755, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The label is also the folder's name, so labels must differ and hold no slash.
    const std::string bbs = c.label;
    ASSERT_EQ(mkdir(bbs.c_str(), 0700), 0);
    const std::string name = bbs + "/today.txt";
    if (c.second_name) {
      // This is the system's hard link, not the fixture's helper. On Linux it gives the symbolic
      // link itself another name, which raises that link's count of names.
      ASSERT_EQ(::link("etc/awk", name.c_str()), 0) << std::strerror(errno);
    } else {
      link(folder_.path("etc/victim"), name, 0);
    }
    ASSERT_EQ(chown(bbs.c_str(), c.owner, c.owner), 0);
    // Set last and by chmod, because the umask would take bits from a mode given to mkdir.
    ASSERT_EQ(chmod(bbs.c_str(), c.mode), 0);
    for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND, O_RDWR | O_CREAT}) {
      SCOPED_TRACE(flags);
      EXPECT_EQ(refused(name, flags), !c.followed);
    }
    // From the third case on, etc/awk has more than one name too, yet it is followed: the folder
    // it stands in is root's and closed to others.
    EXPECT_EQ(refused(bbs + "/../etc/awk", O_RDONLY), false);
  }
  EXPECT_EQ(folder_.read("etc/victim"), "precious");
}

TEST(LinkTrust, TakesTheLinksOwnerAndWhereItStands) {
  constexpr uid_t sysop = 4321;
  struct Case {
    const char* label;
    LinkPlace place;
    uid_t real_user;
    bool followed;
  };
  // A place lists the link's owner, its count of names, the folder's owner and the folder's mode.
  // {0, 2, 0, 040755} is followed, but 040775 adds the group's write bit and is refused. The
  // sticky bit in 041777 does not help, since it limits removing names, not adding them.
  const Case cases[] = {
      {"root's link in another's folder", {0, 1, nobody, 040755}, 0, true},
      {"the real user's link", {sysop, 1, nobody, 040777}, sysop, true},
      {"another's link in root's folder", {nobody, 1, 0, 040755}, 0, false},
      {"another's link in its own folder", {nobody, 1, nobody, 040755}, 0, false},
      {"a second name in another's folder", {0, 2, nobody, 040755}, 0, false},
      {"a second name in a folder its group writes", {0, 2, 0, 040775}, 0, false},
      {"a second name in a folder anyone writes", {0, 3, 0, 041777}, 0, false},
      {"a second name in root's own folder", {0, 2, 0, 040755}, 0, true},
      {"a second name in the real user's own folder", {sysop, 2, sysop, 040700}, sysop, true},
      {"a second name of the real user's in another's", {sysop, 2, nobody, 040755}, sysop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(follows_link(c.place, c.real_user), c.followed);
  }
}

}  // namespace
}  // namespace anscbbs
