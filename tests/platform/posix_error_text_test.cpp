#include "platform/posix_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace anscbbs {
namespace {

// A missing file and a missing folder on its path are both "not found",
// for the line that says where the file was looked for; a file that is
// there but refused is not.
TEST(PosixErrorText, CausesTellTheReasonAndWhetherTheFileIsMissing) {
  struct Case {
    int error_number;
    bool not_found;
    const char* failure_text;
  };
  const std::vector<Case> cases = {
      {ENOENT, true, "Path not found"},
      {ENOTDIR, true, "Path not found"},
      {EACCES, false, "Path/File access error"},
      {EISDIR, false, "Path/File access error"},
      {ENOSPC, false, "Disk full"},
      {EIO, false, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error_number));
    const FailureCause cause =
        cause_of_error(c.error_number, "Mar.dat", FailureCause::Step::opening);
    EXPECT_EQ(cause.subject, "Mar.dat");
    EXPECT_EQ(cause.reason, std::strerror(c.error_number));
    EXPECT_EQ(cause.not_found, c.not_found);
    EXPECT_EQ(failure_text_for_error(c.error_number), c.failure_text);
  }
}

}  // namespace
}  // namespace anscbbs
