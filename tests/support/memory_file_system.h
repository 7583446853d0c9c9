#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

namespace anscbbs::testing {

// Files held in memory, for tests. Records every call and can be told to
// fail one of them (the k-th call, or the first of a kind on a named file)
// with a chosen failure text, and more than one with also_fail. A failure's
// cause names the file and the errno that gives its text (error_number_for).
// Another program's rename over a file or removal of it is replace: what is
// open under the name keeps the old bytes, which no name reaches any more.
class MemoryFileSystem final : public FileSystem {
 public:
  enum class Call {
    open_for_reading,
    open_for_appending,
    take_exclusively,
    empty,
    read,
    write,
    sync,
    close
  };

  struct FailurePlan {
    std::optional<std::size_t> call_number;  // fail the call with this number (from 1)
    std::optional<Call> call;                // ...or the first call of this kind
    std::string name;                        // ...on this file (empty: any)
    std::size_t skip = 0;                    // pass over this many matching calls first
    std::string text = "Device I/O error";
    // A failing write puts this share of its bytes (0 to 1) into the file
    // first, as a medium that fills up part way does.
    double written_share = 0;
  };

  // The first call of a kind on a named file (any file when empty), after skip such calls.
  static FailurePlan on(Call call, std::string name = "", std::size_t skip = 0,
                        std::string text = "Device I/O error") {
    FailurePlan plan;
    plan.call = call;
    plan.name = std::move(name);
    plan.skip = skip;
    plan.text = std::move(text);
    return plan;
  }
  // The call with this number, counted from 1 over all calls.
  static FailurePlan call_number(std::size_t number, std::string text, double written_share = 0) {
    FailurePlan plan;
    plan.call_number = number;
    plan.text = std::move(text);
    plan.written_share = written_share;
    return plan;
  }

  // One call as it was made, in the order of the calls.
  struct Record {
    Call call;
    std::string name;
    Location where;
    std::size_t bytes = 0;  // a write's size
    bool failed = false;    // failed as planned
  };

  // The errno whose failure text is text: ENOSPC for "Disk full", EIO for any not listed.
  static int error_number_for(std::string_view text);

  std::map<std::string, std::string> files;
  std::vector<std::string> directories;  // names that are directories
  std::size_t read_block_limit = 1 << 20;
  // false: a file system without locks, whose whole-lines appends refuse a
  // place inside the file and are not undone (FileSystem::open_for_appending).
  bool locks = true;
  std::vector<Record> log;
  // The bytes of each file that lost its name while open, in the order of
  // the replace calls.
  std::vector<std::shared_ptr<std::string>> nameless;
  // Called with each call's record before the call does anything, for a test
  // that acts between two calls of a run. names() is no call: it cannot fail.
  std::function<void(const Record&)> on_call;

  // The planned failures replace any planned before; also_fail adds one. A
  // plan is used up by the failure it causes.
  void fail(FailurePlan plan) {
    plans_.clear();
    plans_.push_back(std::move(plan));
  }
  void also_fail(FailurePlan plan) { plans_.push_back(std::move(plan)); }
  std::size_t calls() const { return calls_; }
  std::size_t open_count() const { return open_.size(); }
  // Another file put under name (a rename over it), or with nothing the name
  // removed; the files open under it keep the old bytes, nameless.
  void replace(const std::string& name, std::optional<std::string> content);

  FileHandle open_for_reading(std::string_view name, Location where) override;
  AppendingFile open_for_appending(std::string_view path, Location where) override;
  FileHandle take_exclusively(std::string_view path, Location where) override;
  void empty(FileHandle file, Location where) override;
  bool names(std::string_view path, FileHandle file) override;
  std::size_t read(FileHandle file, std::span<char> into, Location where) override;
  void write(FileHandle file, std::span<const char> bytes, Location where) override;
  void sync(FileHandle file, Location where) override;
  void close(FileHandle file, Location where) override;

 private:
  // A whole-lines append: where it began and what its bytes replace, to put
  // the file back when a write or sync fails, as the interface promises.
  struct Undo {
    std::size_t position;
    std::string replaced;
  };
  struct Open {
    std::string name;
    std::size_t position;
    std::optional<Undo> undo;
    bool needs_line_end = false;  // a whole-lines append's first write puts CR LF in front
    // The bytes, once another file has taken the name.
    std::shared_ptr<std::string> nameless = {};
  };
  // The planned failure this call meets, if any.
  std::optional<FailurePlan> count(Call call, std::string_view name, Location where);
  [[noreturn]] void fail_with(std::string_view text, Call call, std::string_view name,
                              Location where) const;
  void undo_append(Open& open);
  Open& handle(FileHandle file);
  std::string& content_of(Open& open);

  std::map<FileHandle, Open> open_;
  FileHandle next_handle_ = 3;
  std::size_t calls_ = 0;
  std::vector<FailurePlan> plans_;
};

}  // namespace anscbbs::testing
