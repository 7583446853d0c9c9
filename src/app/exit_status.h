#pragma once

namespace anscbbs {

// The program's exit statuses, and its only ones.
enum class ExitStatus {
  success = 0,  // also after the usage message, --help, --version and a clean --check
  failure = 1,  // a failure was reported, or --check found problems
  usage = 2,    // a bad option or folder, a refused output file, an unreadable file
};

}  // namespace anscbbs
