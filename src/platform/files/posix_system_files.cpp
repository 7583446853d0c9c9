/*
 * Makes the POSIX implementations of FileSystem and FileReader and hands each to the caller as its
 * sole owner, typed only as the interface.
 */
#include "platform/files/posix_file_reader.h"
#include "platform/files/posix_file_system.h"
#include "platform/files/system_files.h"

namespace anscbbs {

std::unique_ptr<FileSystem> make_system_file_system() {
  return std::make_unique<PosixFileSystem>();
}

std::unique_ptr<FileReader> make_system_file_reader(ReadFiles files) {
  // Any value but regular_case_blind gives the reader of any file.
  return std::make_unique<PosixFileReader>(files == ReadFiles::regular_case_blind
                                               ? PosixFileReader::Files::regular_case_blind
                                               : PosixFileReader::Files::any_as_named);
}

}  // namespace anscbbs
