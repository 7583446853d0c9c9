#pragma once

#include <memory>

#include "platform/files/file_reader.h"
#include "platform/files/file_system.h"

namespace anscbbs {

// The two ways the program reads whole files.
enum class ReadFiles {
  // Found as a case-blind file system finds them, and only a regular file,
  // so that a FIFO or a device can neither hang the reader nor feed it
  // without end.
  regular_case_blind,
  // By the name as given, and any file that reads: a FIFO, a device,
  // standard input; the reader then waits as long as the file does.
  any_as_named,
};

// The files of the system the program runs on, through its own calls.
std::unique_ptr<FileSystem> make_system_file_system();
std::unique_ptr<FileReader> make_system_file_reader(ReadFiles files);

}  // namespace anscbbs
