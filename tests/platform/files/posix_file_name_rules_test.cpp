#include <gtest/gtest.h>

#include "platform/files/file_name_rules.h"

namespace anscbbs {
namespace {

// On a POSIX system only '/' separates folders and starts an absolute path:
// '\\' and a colon are parts of a name.
TEST(PosixFileNameRules, AbsolutePathsAndTheirLastComponents) {
  struct Case {
    const char* path;
    bool absolute;
    const char* last;
  };
  const Case cases[] = {
      {"today.txt", false, "today.txt"},     {"bbs/Mar.dat", false, "Mar.dat"},
      {"/srv/bbs/Mar.dat", true, "Mar.dat"}, {"bbs\\Mar.dat", false, "bbs\\Mar.dat"},
      {"C:\\bbs", false, "C:\\bbs"},         {"bbs/", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_absolute_path(c.path), c.absolute);
    EXPECT_EQ(last_path_component(c.path), c.last);
  }
}

}  // namespace
}  // namespace anscbbs
