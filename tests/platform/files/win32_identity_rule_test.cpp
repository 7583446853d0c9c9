#include "platform/files/win32_identity_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace anscbbs {
namespace {

// Whether a bulletin path names an occasion file, as the folder walk finds
// them: a file that could not be opened to be told apart (no handle to
// spare, no access) is still the name it stands under in its folder, so
// that the guard never lets the bulletin empty an occasion file it could
// not look at.
TEST(Win32IdentityRule, AFileThatCouldNotBeOpenedIsItsNameInItsFolder) {
  const FileIndex folder{7, 0, 100};
  const FileIndex other_folder{7, 0, 200};
  const FileIndex local{7, 0, 101};
  const FileIndex month{7, 0, 102};
  const PathReach local_dat{local, folder, "local.dat", false};
  struct Case {
    const char* label;
    PathReach written;
    PathReach occasion;
    bool one;
  };
  const std::vector<Case> cases = {
      {"the same file by another name", {local, folder, "today-link.txt", false}, local_dat, true},
      {"another file", {month, folder, "Dec.dat", false}, local_dat, false},
      {"a name yet to be created", {{}, folder, "today.txt", false}, local_dat, false},
      {"the occasion file's name yet to be created",
       {{}, folder, "LOCAL.DAT", false},
       {{}, folder, "local.dat", false},
       true},
      {"the occasion file, which could not be opened",
       {{}, folder, "LOCAL.DAT", true},
       local_dat,
       true},
      {"another name, which could not be opened",
       {{}, folder, "today.txt", true},
       local_dat,
       false},
      {"its name in another folder, which could not be opened",
       {{}, other_folder, "local.dat", true},
       local_dat,
       false},
      {"the occasion file could not be opened",
       {local, folder, "LOCAL.DAT", false},
       {{}, folder, "local.dat", true},
       true},
      {"a folder that is missing", {{}, {}, "local.dat", true}, local_dat, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(reaches_one_file(c.written, c.occasion), c.one);
    EXPECT_EQ(reaches_one_file(c.occasion, c.written), c.one);
  }
}

}  // namespace
}  // namespace anscbbs
