#include "platform/files/posix_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files/end_of_file_mark.h"
#include "platform/files/file_name_rules.h"
#include "platform/files/file_system.h"
#include "platform/files/posix_path_walk.h"
#include "platform/posix_descriptor_io.h"
#include "platform/posix_error_text.h"

namespace anscbbs {

namespace {

using Step = FailureCause::Step;

// A failure the system gave no fitting errno for: the failure text of the
// errno the old system would have met, and the reason in words.
[[noreturn]] void fail_because(int error_number, std::string_view reason, Location where,
                               std::string_view file, Step step) {
  throw Failure(failure_text_for_error(error_number), where,
                {std::string(file), step, std::string(reason)});
}

constexpr std::string_view not_regular = "not a regular file";
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view stalled_reader = "its reader has taken nothing for 10 seconds";

// The reason of a run that another program's write lock stopped: the
// holder's process when the system tells it (it does not for a lock that
// belongs to an open file rather than a process).
std::string held_locked(pid_t holder) {
  if (holder > 0) return "held locked by process " + std::to_string(holder) + " for too long";
  return "held locked by another program for too long";
}

// Opens without waiting: a FIFO that nobody writes to, or a serial line,
// must not hang the run. Returns -1 with errno set when the system refuses;
// a link that the walk refuses is a failure of its own.
int try_open(std::string_view path, int flags, Location where) {
  try {
    return open_walked(path, flags, Names::case_blind, OpenWait::never);
  } catch (const RefusedLink& refused) {
    fail_because(EACCES, refused.what(), where, path, Step::opening);
  }
}

int open_now(std::string_view path, int flags, Location where) {
  const int fd = try_open(path, flags, where);
  if (fd < 0) fail_with_error(errno, where, path, Step::opening);
  return fd;
}

[[noreturn]] void close_and_fail(int fd, int error_number, Location where, std::string_view given) {
  ::close(fd);
  fail_with_error(error_number, where, given, Step::opening);
}

[[noreturn]] void close_and_fail_because(int fd, int error_number, std::string_view reason,
                                         Location where, std::string_view given) {
  ::close(fd);
  fail_because(error_number, reason, where, given, Step::opening);
}

bool read_fully_at(int fd, char* into, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t got = pread(fd, into, count, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    count -= static_cast<std::size_t>(got);
    at += got;
  }
  return true;
}

bool write_fully_at(int fd, const char* bytes, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t put = pwrite(fd, bytes, count, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<std::size_t>(put);
    at += put;
  }
  return true;
}

// The locks are POSIX record locks on the whole file. Only a descriptor open
// for writing can take a write lock, so a write lock is always a writer's: a
// program that may only read the file can hold a read lock (or a flock, which
// record locks do not see), and that must not keep the writers from writing.
// A whole-lines append holds its write lock only while it writes one line;
// waiting for it keeps a half-written line from being read. A lock held
// longer than that by anything else is not worth a hung reader: read anyway.
constexpr std::chrono::milliseconds shared_lock_wait_limit{1000};
constexpr std::chrono::milliseconds lock_retry_interval{10};

// unsupported: the file system has no locks (some network and FUSE ones);
// beside_readers: only readers' locks stand in the way, for longer than a
// run's read of a file takes. Either way the file is used without the lock
// rather than refused.
enum class Locked { yes, unsupported, beside_readers, timed_out };

struct Locking {
  Locked locked;
  pid_t holder = 0;  // of the write lock that timed out; 0 when not told
};

struct flock whole_file(short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;  // l_start and l_len 0: the whole file, however long
  return range;
}

// The lock commands: those of locks that belong to the open file, so that
// two of the program's open files conflict like two programs and no other
// descriptor's close lets a lock go; the process's own where the kernel has
// none of those (before Linux 3.15).
struct LockCommands {
  int set;
  int get;
};
LockCommands& lock_commands() {
  static LockCommands commands = {F_OFD_SETLK, F_OFD_GETLK};
  return commands;
}

int set_record_lock(int fd, short type) {
  struct flock range = whole_file(type);
  LockCommands& commands = lock_commands();
  const int result = fcntl(fd, commands.set, &range);
  if (result == 0 || errno != EINVAL || commands.set == F_SETLK) return result;
  commands = {F_SETLK, F_GETLK};
  return set_record_lock(fd, type);
}

bool lock_conflicts(int error_number) { return error_number == EACCES || error_number == EAGAIN; }

// Another write lock on the file, if any, and its process (-1 for a lock
// that belongs to an open file): a read lock asked for conflicts with write
// locks only.
std::optional<pid_t> write_lock_holder(int fd) {
  struct flock range = whole_file(F_RDLCK);
  if (fcntl(fd, lock_commands().get, &range) != 0 || range.l_type == F_UNLCK) return std::nullopt;
  return range.l_pid;
}

// A write lock with a bounded wait for other writers' locks; readers' locks
// are waited for only as long as a run's read takes.
Locking lock_for_writing(int fd, std::chrono::milliseconds limit) {
  auto waited_for_readers = std::chrono::milliseconds{0};
  pid_t holder = 0;
  for (auto waited = std::chrono::milliseconds{0};; waited += lock_retry_interval) {
    if (set_record_lock(fd, F_WRLCK) == 0) return {Locked::yes};
    if (errno == EINTR) continue;
    if (!lock_conflicts(errno)) return {Locked::unsupported};
    if (const std::optional<pid_t> writer = write_lock_holder(fd)) {
      holder = *writer;
    } else if (waited_for_readers >= shared_lock_wait_limit) {
      return {Locked::beside_readers};
    } else {
      waited_for_readers += lock_retry_interval;
    }
    if (waited >= limit) return {Locked::timed_out, holder};
    std::this_thread::sleep_for(lock_retry_interval);
  }
}

// A read lock with a bounded wait; the file is read without it after that.
void lock_for_reading(int fd, std::chrono::milliseconds limit) {
  for (auto waited = std::chrono::milliseconds{0}; waited < limit; waited += lock_retry_interval) {
    if (set_record_lock(fd, F_RDLCK) == 0) return;
    if (errno == EINTR) continue;
    if (!lock_conflicts(errno)) return;
    std::this_thread::sleep_for(lock_retry_interval);
  }
}

// The longest a FIFO's or a device's reader may take nothing of the bulletin.
constexpr std::chrono::seconds stalled_reader_limit{10};

// Writes all the bytes to a descriptor that does not wait; false when its
// reader has taken nothing for stalled_reader_limit. Throws std::system_error.
bool write_within_limit(int fd, std::string_view bytes) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + stalled_reader_limit;
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      deadline = Clock::now() + stalled_reader_limit;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      throw std::system_error(put < 0 ? errno : EIO, std::generic_category());
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd writable = {fd, POLLOUT, 0};
    if (poll(&writable, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category());
    }
  }
  return true;
}

// Where a whole line goes, from the file's bytes; fd is open for reading.
WholeLinePlace::Place whole_line_place(int fd, off_t size, std::string_view path) {
  WholeLinePlace place;
  char block[64 * 1024];
  for (off_t at = 0; at < size;) {
    const auto count = static_cast<std::size_t>(std::min<off_t>(sizeof block, size - at));
    if (!read_fully_at(fd, block, count, at)) {
      throw std::system_error(errno ? errno : EIO, std::generic_category());
    }
    place.feed(std::string_view(block, count));
    at += static_cast<off_t>(count);
  }
  return place.place(path);
}

// A file opened for appending, and whether the open created it.
struct OpenedForAppending {
  int fd;
  Creation creation;
  bool readable;  // opened for reading too
};

OpenedForAppending open_creating(std::string_view path, Location where) {
  // Whether the open creates the file is known only when creating is all it
  // may do; a file that is there is then opened as it stands.
  Creation creation = Creation::created;
  int fd = try_open(path, O_RDWR | O_CREAT | O_EXCL, where);
  if (fd < 0 && errno == EEXIST) {
    creation = Creation::found;
    fd = try_open(path, O_RDWR | O_CREAT, where);
  }
  // Finding an end-of-file mark needs the file's bytes; a file that may be
  // written but not read is appended to at its end.
  bool readable = true;
  if (fd < 0 && errno == EACCES && creation == Creation::found) {
    fd = try_open(path, O_WRONLY | O_CREAT, where);
    readable = false;
  }
  if (fd < 0) fail_with_error(errno, where, path, Step::opening);
  return {fd, creation, readable};
}

struct WritingPosition {
  off_t position;
  bool needs_line_end;
};

// Where a whole line appended to the regular file of size bytes starts; fd
// is open for reading. The file is closed on a failure.
WritingPosition writing_position(int fd, off_t size, std::string_view path, Location where) {
  if (size == 0) return {0, false};
  try {
    const WholeLinePlace::Place place = whole_line_place(fd, size, path);
    return {static_cast<off_t>(place.position), place.needs_line_end};
  } catch (const std::system_error& error) {
    close_and_fail(fd, error.code().value(), where, path);
  } catch (const EndMarkHidesBytes&) {
    ::close(fd);
    throw;
  }
}

// Without a lock, a file found ending inside a line may be another run's
// line caught while the system writes it (the size grows a page at a time).
// Whether a line end arrives soon after: the file grows, and its last byte
// ends a line. A file that stays as it was for a while truly ends inside a
// line.
bool line_end_arrives(int fd, off_t size) {
  constexpr auto settle = std::chrono::milliseconds(100);
  constexpr auto interval = std::chrono::milliseconds(5);
  constexpr int most_looks = 200;  // a file that keeps growing without a line end
  int looks = 0;
  for (auto waited = std::chrono::milliseconds{0}; waited < settle && looks < most_looks;
       waited += interval, ++looks) {
    std::this_thread::sleep_for(interval);
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    if (info.st_size == size) continue;
    size = info.st_size;
    char last = '\0';
    if (read_fully_at(fd, &last, 1, size - 1) && (last == '\r' || last == '\n')) return true;
    waited = std::chrono::milliseconds{0};  // still growing
  }
  return false;
}

// Takes the disk space for count bytes written at the file's writing
// position, or at its end for a file opened to append, so that a full disk
// refuses a line before any byte of it is written rather than cutting it.
// The file's size stays as it is: a reader sees nothing of the space taken.
// Throws std::system_error when the disk has no room for the bytes; a file
// system without the call, or that refuses it for any other reason, is
// written as it is, and its write meets what it meets.
void reserve_space(int fd, std::size_t count, bool at_end) {
  if (count == 0) return;
  off_t at = -1;
  if (at_end) {
    struct stat info;
    if (fstat(fd, &info) == 0) at = info.st_size;
  } else {
    at = lseek(fd, 0, SEEK_CUR);
  }
  if (at < 0) return;
  // fallocate itself, not posix_fallocate: where the file system lacks it,
  // the C library's stand-in writes zeros into the file.
  int result = 0;
  do {
    result = fallocate(fd, FALLOC_FL_KEEP_SIZE, at, static_cast<off_t>(count));
  } while (result != 0 && errno == EINTR);
  if (result != 0 && (errno == ENOSPC || errno == EDQUOT)) {
    throw std::system_error(errno, std::generic_category());
  }
}

}  // namespace

PosixFileSystem::~PosixFileSystem() = default;

FileHandle PosixFileSystem::open_for_reading(std::string_view name, Location where) {
  const int fd = open_now(name, O_RDONLY, where);
  struct stat info;
  if (fstat(fd, &info) != 0) close_and_fail(fd, errno, where, name);
  // Only a regular file is read this way: a directory, a FIFO or a device
  // would hang the run or feed it endless bytes.
  if (S_ISDIR(info.st_mode)) close_and_fail(fd, EISDIR, where, name);
  if (!S_ISREG(info.st_mode)) close_and_fail_because(fd, ENODEV, not_regular, where, name);
  lock_for_reading(fd, shared_lock_wait_limit);
  names_[fd] = std::string(name);
  return fd;
}

FileHandle PosixFileSystem::take_exclusively(std::string_view path, Location where) {
  check_file_name(path, where);
  const int fd = open_now(path, O_WRONLY | O_CREAT, where);
  if (const Locking locking = lock_for_writing(fd, lock_wait_limit);
      locking.locked == Locked::timed_out) {
    close_and_fail_because(fd, EACCES, held_locked(locking.holder), where, path);
  }
  struct stat info;
  if (fstat(fd, &info) != 0) close_and_fail(fd, errno, where, path);
  // A FIFO whose reader stalls, or a device that takes nothing, would hold
  // the run for ever: its writes wait a bounded time.
  if (!S_ISREG(info.st_mode)) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
      close_and_fail(fd, errno, where, path);
    }
    bounded_.insert(fd);
  }
  names_[fd] = std::string(path);
  return fd;
}

void PosixFileSystem::empty(FileHandle file, Location where) {
  struct stat info;
  if (fstat(file, &info) != 0) {
    fail_with_error(errno, where, name_of(file), Step::reading_or_writing);
  }
  // Cutting a file to nothing makes ext4 (auto_da_alloc) write it out at the
  // close, a third of a millisecond a run: the old bytes are written over
  // instead and cut off behind the first write, so that the file still holds
  // nothing but what was written since.
  if (S_ISREG(info.st_mode) && info.st_size > 0) cut_behind_.insert(file);
}

void PosixFileSystem::cut_behind_writes(FileHandle file, Location where) {
  if (cut_behind_.erase(file) == 0) return;
  const off_t position = lseek(file, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file, position) != 0) {
    fail_with_error(errno, where, name_of(file), Step::reading_or_writing);
  }
}

bool PosixFileSystem::names(std::string_view path, FileHandle file) {
  struct stat held, named;
  if (fstat(file, &held) != 0) return false;
  // The path as given names it in almost every run; only a name that is not
  // there as given is looked for as the open looks for it, and a path the
  // program would not open names nothing it wrote.
  const std::string given(path);
  if (stat(given.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    return true;
  }
  int found = -1;
  try {
    found = open_walked(path, O_PATH, Names::case_blind, OpenWait::never);
  } catch (const RefusedLink&) {
    return false;
  }
  if (found < 0) return false;
  const bool same =
      fstat(found, &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  ::close(found);
  return same;
}

AppendingFile PosixFileSystem::open_for_appending(std::string_view path, Location where) {
  check_file_name(path, where);
  const OpenedForAppending opened = open_creating(path, where);
  const int fd = opened.fd;
  const Locking locking = lock_for_writing(fd, lock_wait_limit);
  const Locked locked = locking.locked;
  if (locked == Locked::timed_out) {
    close_and_fail_because(fd, EWOULDBLOCK, held_locked(locking.holder), where, path);
  }
  struct stat info;
  if (fstat(fd, &info) != 0) close_and_fail(fd, errno, where, path);
  if (!S_ISREG(info.st_mode)) {
    // A line sent to a FIFO or a device is gone, though it would be confirmed.
    if (S_ISDIR(info.st_mode)) close_and_fail(fd, EISDIR, where, path);
    close_and_fail_because(fd, ENODEV, not_regular, where, path);
  }

  WritingPosition start = opened.readable ? writing_position(fd, info.st_size, path, where)
                                          : WritingPosition{info.st_size, false};
  if (locked != Locked::yes && start.needs_line_end && start.position == info.st_size) {
    start.needs_line_end = !line_end_arrives(fd, info.st_size);
  }
  if (lseek(fd, start.position, SEEK_SET) < 0) close_and_fail(fd, errno, where, path);
  const bool has_lock = locked == Locked::yes;
  if (!has_lock) {
    // Without a lock the end found may have moved on by the time of the
    // write: the system puts each write at the end as it is then. A place
    // before the end cannot be kept so.
    if (start.position != info.st_size) {
      ::close(fd);
      throw PlaceNeedsLock(path, static_cast<std::size_t>(start.position));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_APPEND) != 0) {
      close_and_fail(fd, errno, where, path);
    }
  }
  // What the new bytes overwrite (a padding of marks), to be put back should they fail.
  std::string overwritten(static_cast<std::size_t>(info.st_size - start.position), '\0');
  if (!read_fully_at(fd, overwritten.data(), overwritten.size(), start.position)) {
    close_and_fail(fd, errno ? errno : EIO, where, path);
  }
  appends_[fd] = WholeLineAppend{start.position,
                                 info.st_size,
                                 std::move(overwritten),
                                 start.needs_line_end,
                                 has_lock,
                                 opened.readable,
                                 -1,
                                 {}};
  names_[fd] = std::string(path);
  return {fd, opened.creation};
}

std::size_t PosixFileSystem::read(FileHandle file, std::span<char> into, Location where) {
  try {
    return read_some(file, into);
  } catch (const std::system_error& error) {
    fail_with_error(error.code().value(), where, name_of(file), Step::reading_or_writing);
  }
}

void PosixFileSystem::undo_append(FileHandle file) {
  const auto entry = appends_.find(file);
  if (entry == appends_.end()) return;
  const WholeLineAppend& undo = entry->second;
  // Without a lock, other runs may have appended behind the bytes.
  if (!undo.locked) return;
  write_fully_at(file, undo.overwritten.data(), undo.overwritten.size(), undo.position);
  if (ftruncate(file, undo.size) == 0) fsync(file);
  lseek(file, undo.position, SEEK_SET);
}

void PosixFileSystem::write_appended(FileHandle file, WholeLineAppend& append,
                                     std::string_view bytes) {
  std::string with_line_end;
  if (append.needs_line_end) {
    // In the same write as the line, so that no reader sees the one without the other.
    with_line_end = std::string(line_end) + std::string(bytes);
    bytes = with_line_end;
    append.needs_line_end = false;
  }
  // One write, as a rule: without a lock, the system puts it at the end in one piece.
  write_all(file, bytes);
  const off_t end = lseek(file, 0, SEEK_CUR);
  if (end < 0) throw std::system_error(errno, std::generic_category());
  if (append.written_at < 0) append.written_at = end - static_cast<off_t>(bytes.size());
  append.written += bytes;
}

void PosixFileSystem::write(FileHandle file, std::span<const char> bytes, Location where) {
  const std::string_view data(bytes.data(), bytes.size());
  if (const auto append = appends_.find(file); append != appends_.end()) {
    WholeLineAppend& line = append->second;
    try {
      // Without a lock the file is open to append, and each write goes to its end.
      reserve_space(file, data.size() + (line.needs_line_end ? line_end.size() : 0), !line.locked);
    } catch (const std::system_error& error) {
      // The bytes refused put nothing into the file: only the line's earlier
      // writes are to be taken back.
      if (!line.written.empty()) undo_append(file);
      fail_with_error(error.code().value(), where, name_of(file), Step::reading_or_writing);
    }
  }
  try {
    if (const auto append = appends_.find(file); append != appends_.end()) {
      write_appended(file, append->second, data);
    } else if (bounded_.contains(file)) {
      if (!write_within_limit(file, data)) {
        fail_because(ETIMEDOUT, stalled_reader, where, name_of(file), Step::reading_or_writing);
      }
    } else {
      write_all(file, data);
    }
  } catch (const std::system_error& error) {
    undo_append(file);
    // What the medium took stays, and nothing of the old bytes behind it;
    // the write's failure is the one to tell.
    try {
      cut_behind_writes(file, where);
    } catch (const Failure&) {
    }
    fail_with_error(error.code().value(), where, name_of(file), Step::reading_or_writing);
  }
  cut_behind_writes(file, where);
}

void PosixFileSystem::check_appended(FileHandle file, const WholeLineAppend& append,
                                     Location where) {
  // A file that may be written but not read cannot be checked.
  if (!append.readable || append.written.empty()) return;
  std::string found(append.written.size(), '\0');
  if (!read_fully_at(file, found.data(), found.size(), append.written_at)) {
    fail_with_error(errno ? errno : EIO, where, name_of(file), Step::reading_or_writing);
  }
  // Written over by a program that does not lock, or by a second write of
  // this one that another run's line came before.
  if (found != append.written) {
    fail_because(EIO, "the bytes written are not in the file where they were written", where,
                 name_of(file), Step::reading_or_writing);
  }
}

void PosixFileSystem::sync(FileHandle file, Location where) {
  // EINVAL: cannot sync a device
  if (fsync(file) != 0 && errno != EINVAL && errno != EROFS) {
    const int error_number = errno;
    undo_append(file);
    fail_with_error(error_number, where, name_of(file), Step::reading_or_writing);
  }
  // What is not there is not undone: nothing of it may be there to take back.
  if (const auto append = appends_.find(file); append != appends_.end()) {
    check_appended(file, append->second, where);
  }
}

void PosixFileSystem::close(FileHandle file, Location where) {
  appends_.erase(file);
  bounded_.erase(file);
  try {
    cut_behind_writes(file, where);  // emptied, and nothing written since
  } catch (const Failure&) {
    ::close(file);
    names_.erase(file);
    throw;
  }
  const std::string name = name_of(file);
  names_.erase(file);
  // The descriptor is released even when close reports an error; retrying
  // could close a descriptor opened meanwhile.
  if (::close(file) != 0 && errno != EINTR)
    fail_with_error(errno, where, name, Step::reading_or_writing);
}

std::string PosixFileSystem::name_of(FileHandle file) const {
  const auto entry = names_.find(file);
  return entry == names_.end() ? std::string() : entry->second;
}

}  // namespace anscbbs
