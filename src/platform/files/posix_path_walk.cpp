#include "platform/files/posix_path_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <optional>
#include <string>

#include "platform/files/posix_case_blind_names.h"

namespace anscbbs {

bool follows_link(const LinkPlace& place, uid_t real_user) {
  const auto trusted = [real_user](uid_t user) { return user == 0 || user == real_user; };
  if (!trusted(place.link_owner)) return false;
  if (place.link_names <= 1) return true;
  return trusted(place.folder_owner) && (place.folder_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// The kernel's own bound on the links one path may pass through.
constexpr int link_limit = 40;

struct Component {
  std::string name;
  Names names;
  // A link the kernel is to follow, one the walk cannot (in /proc).
  bool kernel_follows = false;
};

// Puts path's components in front of those still to walk: "a//b" is a and b;
// a path that ends in a slash names a folder, so it ends in ".".
void put_in_front(std::deque<Component>& walk, std::string_view path, Names names) {
  std::deque<Component> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back({std::string(path.substr(start, slash - start)), names});
    start = slash + 1;
  }
  if (path.ends_with('/')) parts.push_back({".", Names::as_given});
  walk.insert(walk.begin(), parts.begin(), parts.end());
}

// Run as root, the program follows no symbolic link that someone else could
// have planted: only links owned by root or by the user who started it, as
// the kernel's rule for sticky folders has it, and not a second name of one
// that someone else could have given it. The kernel itself would follow any
// link, so the walk reads and follows them.
bool walk_follows_links() { return geteuid() == 0; }

// The links of /proc (/dev/stdin's target among them) lead to open files and
// processes that no path names: only the kernel can follow them. Nobody can
// plant one there.
bool in_proc(int fd) {
  struct statfs info;
  return fstatfs(fd, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

bool is_link(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISLNK(info.st_mode);
}

// Another name for a name that folder lacks: its entry in another letter
// case. Nothing when the name is there as given (a dangling link, say).
std::optional<std::string> in_other_case(int folder, const std::string& name) {
  if (name == "." || name == "..") return std::nullopt;
  struct stat info;
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return std::nullopt;
  return case_blind_entry(folder, name);
}

class Walk {
 public:
  Walk(std::string_view path, Names names)
      : absolute_(path.starts_with('/')),
        follows_links_(walk_follows_links()),
        checks_owners_(follows_links_) {
    put_in_front(rest_, path, names);
  }
  int open(int flags, OpenWait wait);
  // The end of the walk as find_walked tells it.
  WalkEnd find();

 private:
  int folder() const { return held_.valid() ? held_.get() : AT_FDCWD; }
  // The component's name to open: for a file to be created, that of an
  // entry in another case when the name as given is absent, since the open
  // would create the name as given.
  std::string name_to_create(const Component& component) const;
  // Goes on through the link name in the folder held, whose open failed
  // with error (or, opened with O_PATH, is the link itself). Returns 0, or
  // the errno to fail with: error when name is no link after all.
  int follow(const std::string& name, int error);
  // For find: looks at the last component in the folder held. True when the
  // end is told; false when it was a link, followed.
  bool reach_last(const Component& component);

  bool absolute_;
  bool follows_links_;
  bool checks_owners_;
  // Where find tells the end of the walk.
  WalkEnd* end_ = nullptr;
  UniqueDescriptor held_;  // the folder reached; none for the working folder
  std::deque<Component> rest_;
  int links_ = 0;
};

std::string Walk::name_to_create(const Component& component) const {
  if (component.names == Names::as_given) return component.name;
  return in_other_case(folder(), component.name).value_or(component.name);
}

int Walk::follow(const std::string& name, int error) {
  const UniqueDescriptor link(openat(folder(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat info;
  if (!link.valid() || fstat(link.get(), &info) != 0) return error;
  if (!S_ISLNK(info.st_mode)) {
    // Replaced since the open (renamed over, or swapped back): tried again,
    // as often as links are followed.
    const bool replaced = error == ELOOP || S_ISDIR(info.st_mode);
    if (!replaced || ++links_ > link_limit) return error;
    rest_.push_front({name, Names::as_given});
    return 0;
  }
  // What is checked is the link held open, and what is read is its target.
  if (checks_owners_) {
    struct stat folder_info;
    if (fstatat(folder(), "", &folder_info, AT_EMPTY_PATH) != 0) return errno;
    const LinkPlace place{info.st_uid, info.st_nlink, folder_info.st_uid, folder_info.st_mode};
    if (!follows_link(place, getuid())) throw RefusedLink();
  }
  if (++links_ > link_limit) return ELOOP;
  if (in_proc(link.get())) {
    rest_.push_front({name, Names::as_given, true});
    return 0;
  }
  char target[PATH_MAX];
  const ssize_t length = readlinkat(link.get(), "", target, sizeof target);
  if (length < 0) return errno;
  if (length == 0) return ENOENT;
  if (static_cast<std::size_t>(length) == sizeof target) return ENAMETOOLONG;
  const std::string_view text(target, static_cast<std::size_t>(length));
  if (text.starts_with('/')) {
    held_ = UniqueDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!held_.valid()) return errno;
  }
  // The target is found as the kernel finds it, letter case and all.
  put_in_front(rest_, text, Names::as_given);
  return 0;
}

int Walk::open(int flags, OpenWait wait) {
  if (rest_.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (absolute_) {
    held_ = UniqueDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!held_.valid()) return -1;
  }
  for (;;) {
    const Component component = std::move(rest_.front());
    rest_.pop_front();
    const bool last = rest_.empty();
    if (last && end_ != nullptr) {
      if (reach_last(component)) return -1;
      continue;
    }
    const int wanted = last ? flags : O_PATH | O_DIRECTORY;
    const bool following = follows_links_ && !component.kernel_follows;
    const int opening = wanted | (following ? O_NOFOLLOW : 0);
    const OpenWait waiting = last ? wait : OpenWait::as_the_file_does;

    std::string name = (wanted & O_CREAT) != 0 ? name_to_create(component) : component.name;
    int fd = open_descriptor_at(folder(), name.c_str(), opening, waiting);
    if (fd < 0 && errno == ENOENT && component.names == Names::case_blind &&
        (wanted & O_CREAT) == 0) {
      if (const auto other = in_other_case(folder(), name)) {
        name = *other;
        fd = open_descriptor_at(folder(), name.c_str(), opening, waiting);
      } else {
        errno = ENOENT;
      }
    }
    if (following) {
      // O_NOFOLLOW meets a link as ELOOP, or as ENOTDIR where a folder is
      // wanted; O_PATH opens the link itself.
      bool met_link = fd < 0 && (errno == ELOOP || (errno == ENOTDIR && (wanted & O_DIRECTORY)));
      if (fd >= 0 && (wanted & (O_PATH | O_DIRECTORY)) == O_PATH && is_link(fd)) {
        ::close(fd);
        fd = -1;
        errno = ELOOP;
        met_link = true;
      }
      if (met_link) {
        if (const int error = follow(name, errno); error != 0) {
          errno = error;
          return -1;
        }
        continue;
      }
    }
    if (fd < 0 || last) return fd;
    held_ = UniqueDescriptor(fd);
  }
}

bool Walk::reach_last(const Component& component) {
  const int at = component.kernel_follows ? 0 : AT_SYMLINK_NOFOLLOW;
  std::string name = component.name;
  struct stat info;
  int error = fstatat(folder(), name.c_str(), &info, at) == 0 ? 0 : errno;
  if (error == ENOENT && component.names == Names::case_blind) {
    // Looking for another case may fail for reasons of its own (a folder
    // that cannot be listed): the name is then missing as given.
    if (const auto other = in_other_case(folder(), name)) {
      name = *other;
      error = fstatat(folder(), name.c_str(), &info, at) == 0 ? 0 : errno;
    }
  }
  if (error == 0 && S_ISLNK(info.st_mode)) return follow(name, ELOOP) != 0;
  if (error == 0) {
    end_->kind = WalkEnd::Kind::file;
    end_->info = info;
  } else if (error == ENOENT && fstatat(folder(), "", &end_->info, AT_EMPTY_PATH) == 0) {
    end_->kind = WalkEnd::Kind::name_in_folder;
    end_->name = name;
  }
  return true;
}

WalkEnd Walk::find() {
  // Every link followed by the walk itself, so that one that leads nowhere
  // is followed to the name it would create.
  follows_links_ = true;
  checks_owners_ = false;
  WalkEnd end;
  end_ = &end;
  // The walk ends in reach_last, with no descriptor to give.
  if (const int fd = open(O_PATH, OpenWait::never); fd >= 0) ::close(fd);
  return end;
}

}  // namespace

int open_walked(std::string_view path, int flags, Names names, OpenWait wait) {
  Walk walk(path, names);
  return walk.open(flags, wait);
}

WalkEnd find_walked(std::string_view path, Names names) {
  Walk walk(path, names);
  return walk.find();
}

}  // namespace anscbbs
