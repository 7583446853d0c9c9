#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/failure.h"

namespace anscbbs {

using FileHandle = int;

// The longest wait for a file that another run holds locked.
inline constexpr std::chrono::seconds lock_wait_limit{10};

enum class Creation { found, created };

// A file opened for appending, and whether opening it created it.
struct AppendingFile {
  FileHandle handle;
  Creation creation;
};

// The file operations the program needs. Every failure is thrown as a Failure
// carrying the failure text, the given location, and its cause naming the
// file by the name or path it was opened with.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A regular file, by its bare name in the current directory.
  virtual FileHandle open_for_reading(std::string_view name, Location where) = 0;
  // For whole lines added to a text file, created when absent: only a
  // regular file; held under a write lock from finding the writing
  // position to the close; writing starts where reading the file stops
  // (WholeLinePlace), on a line of its own; a write or sync that fails puts
  // the file back as it was, so the file ends up with the whole new bytes or
  // none of them. The sync checks that the bytes are in the file where they
  // were written.
  //
  // A write lock is a writer's: only readers' locks in the way (past the
  // moment a read takes) leave the file to be used as without locks. On a
  // file system without locks, the bytes go to the file's end in one
  // write that the system places there (O_APPEND), so that runs at the same
  // time cannot write over each other's lines; a place inside the file (over
  // a padding of 1Ah) is refused with PlaceNeedsLock, and a write or sync
  // that fails is not undone, since putting the file back could remove
  // another run's line.
  virtual AppendingFile open_for_appending(std::string_view path, Location where) = 0;
  // The file for this process alone, until the handle is closed: created when
  // absent, not emptied, held under a write lock that other runs wait for,
  // at most lock_wait_limit, before they fail with "Path/File access error";
  // readers' locks hold a run up no longer than a read takes. Opened for
  // writing, at its start; one descriptor from the lock to the close, since
  // the locks are record locks, which closing any other descriptor of the
  // file would let go. A FIFO or a device whose reader takes nothing for 10
  // seconds fails the write that waits for it.
  virtual FileHandle take_exclusively(std::string_view path, Location where) = 0;
  // Empties a taken file before anything is written to it: from its first
  // write (or its close) on, it holds only what was written through the
  // handle, from its start. A device or a FIFO has nothing to cut.
  virtual void empty(FileHandle file, Location where) = 0;
  // Whether path, found as opening it would find it, names the open file
  // now: false once another file has been put in its place or the name has
  // been removed. Never fails.
  virtual bool names(std::string_view path, FileHandle file) = 0;
  // Returns 0 at the end of the file.
  virtual std::size_t read(FileHandle file, std::span<char> into, Location where) = 0;
  // Writes all the bytes or throws.
  virtual void write(FileHandle file, std::span<const char> bytes, Location where) = 0;
  // Waits until what was written has reached the medium; for whole lines,
  // fails when they are not in the file where they were written.
  virtual void sync(FileHandle file, Location where) = 0;
  // The handle is gone afterwards, even when the close fails.
  virtual void close(FileHandle file, Location where) = 0;
};

}  // namespace anscbbs
