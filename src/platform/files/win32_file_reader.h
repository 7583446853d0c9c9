#pragma once

#include "platform/files/file_reader.h"
#include "platform/files/system_files.h"

namespace anscbbs {

// Files through the Windows API, read block by block in a buffer of their
// own, shared with every other program that has them open.
class Win32FileReader final : public FileReader {
 public:
  explicit Win32FileReader(ReadFiles files = ReadFiles::regular_case_blind) : files_(files) {}

  void read(std::string_view path,
            const std::function<void(std::string_view block)>& on_block) override;

 private:
  ReadFiles files_;
};

}  // namespace anscbbs
