// The file layer's double against the real error table: the errno it gives
// each failure text must be one that the system's table turns back into the
// same text, or the double's failures would not be the program's.

#include <gtest/gtest.h>

#include <string_view>

#include "platform/failure.h"
#include "platform/posix_error_text.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

TEST(MemoryFileSystemErrors, EachFailureTextsErrnoMapsBackToTheText) {
  const std::string_view texts[] = {
      failure_text::path_not_found,     failure_text::path_file_access_error,
      failure_text::permission_denied,  failure_text::disk_full,
      failure_text::too_many_files,     failure_text::bad_file_name,
      failure_text::device_unavailable, failure_text::device_timeout,
      failure_text::device_io_error,
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(failure_text_for_error(testing::MemoryFileSystem::error_number_for(text)), text);
  }
}

}  // namespace
}  // namespace anscbbs
