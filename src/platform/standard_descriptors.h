#pragma once

namespace anscbbs {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed: for
// reading on 0, for writing on 1 and 2, so that the program then reads and
// writes as with its input and output sent to /dev/null. Without it the first
// file the program opens would take the number of standard output or error,
// and what goes there would land in that file. To be called before anything
// else opens a file; false when /dev/null could not be opened (errno set).
bool open_missing_standard_descriptors();

}  // namespace anscbbs
