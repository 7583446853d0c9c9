#pragma once

#include "platform/files/file_reader.h"

namespace anscbbs {

// Files through POSIX calls, read block by block in a buffer of their own.
class PosixFileReader final : public FileReader {
 public:
  enum class Files {
    // Found as a case-blind file system finds them (posix_case_blind_names.h), and
    // only a regular file, so that a FIFO or a device can neither hang the
    // reader nor feed it without end.
    regular_case_blind,
    // By the name as given, and any file that reads: a FIFO, a device,
    // standard input; the reader then waits as long as the file does.
    any_as_named,
  };

  explicit PosixFileReader(Files files = Files::regular_case_blind) : files_(files) {}

  void read(std::string_view path,
            const std::function<void(std::string_view block)>& on_block) override;

 private:
  Files files_;
};

}  // namespace anscbbs
