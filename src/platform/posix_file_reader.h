#pragma once

#include "platform/file_reader.h"

namespace anscbbs {

// Files through POSIX calls, found as a case-blind file system finds them
// (case_blind_names.h). Only a regular file is
// read, so that a FIFO or a device can neither hang the reader nor feed it
// without end.
class PosixFileReader final : public FileReader {
 public:
  void read(std::string_view path,
            const std::function<void(std::string_view block)>& on_block) override;
};

}  // namespace anscbbs
