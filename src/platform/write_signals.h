#pragma once

namespace anscbbs {

// Makes a write beyond the file-size limit, or to a pipe whose reader has
// gone, fail as a write, reported like any other, rather than end the program
// mid-file by a signal (SIGXFSZ, SIGPIPE). Where the system has no such
// signals such a write fails as it is.
void ignore_write_signals();

}  // namespace anscbbs
