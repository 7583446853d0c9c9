/*
 * Gives paths to the Windows rules for file names as plain strings. check_file_name returns or
 * throws a Failure, and a helper turns both into text, so taken and refused paths share one table.
 * The tests open none of these files, but the drive cases depend on the machine: C: must exist and
 * Q: must not.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/file_name_rules.h"

namespace anscbbs {
namespace {

constexpr Location here{7, 7};

std::string failure_text(std::string_view path) {
  try {
    check_file_name(path, here);
  } catch (const Failure& failure) {
    return failure.text();
  }
  return "no failure";
}

// Drive letters, both separators, UNC paths and the device names are the
// system's; a colon anywhere but after a drive's letter is a bad name.
TEST(Win32FileNameRules, DrivesAndDevicesAreTakenAndOtherColonsRefused) {
  struct Case {
    std::string path;
    const char* text;
  };
  // One component may have 255 characters: 255 times "n" passes and 256 fails, alone or inside a
  // path. The literal with \x01 is split because the "b" after it would be read as another hex
  // digit.
  const Case cases[] = {
      {"C:\\bbs\\today.txt", "no failure"},
      {"C:\\" + std::string(255, 'n') + "\\today.txt", "no failure"},
      {"C:\\" + std::string(256, 'n') + "\\today.txt", "Bad file name"},
      {std::string(256, 'n'), "Bad file name"},
      {"c:today.txt", "no failure"},
      {"C:/bbs/today.txt", "no failure"},
      {"\\\\server\\share\\today.txt", "no failure"},
      {"NUL", "no failure"},
      {"con.txt", "no failure"},
      {"COM1", "no failure"},
      {"Q:\\x.txt", "Device unavailable"},
      {"q:x", "Device unavailable"},
      {"dir:name", "Bad file name"},
      {"C:\\a:b", "Bad file name"},
      {"C:\\a*b.txt", "Bad file name"},
      {"a?b", "Bad file name"},
      {"a\x01"
       "b",
       "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(failure_text(c.path), c.text);
  }
}

TEST(Win32FileNameRules, TheMissingDriveIsNamedInTheReason) {
  try {
    check_file_name("Q:\\x.txt", here);
    // Reached only if nothing was thrown; without it the test would then pass unchecked.
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.cause().subject, "Q:\\x.txt");
    EXPECT_EQ(failure.cause().reason, "there is no drive Q: on this machine");
  }
}

TEST(Win32FileNameRules, AbsolutePathsAndTheirLastComponents) {
  struct Case {
    const char* path;
    bool absolute;
    const char* last;
  };
  // "C:Mar.dat" is relative, as it counts from the drive's current folder, while "\\bbs\\Mar.dat"
  // is absolute without a drive. A separator at the end leaves an empty last component.
  const Case cases[] = {
      {"today.txt", false, "today.txt"},
      {"bbs\\today.txt", false, "today.txt"},
      {"bbs/Mar.dat", false, "Mar.dat"},
      {"C:\\bbs\\Mar.dat", true, "Mar.dat"},
      {"C:/bbs/mixed\\Mar.dat", true, "Mar.dat"},
      {"C:Mar.dat", false, "Mar.dat"},
      {"\\bbs\\Mar.dat", true, "Mar.dat"},
      {"/bbs/Mar.dat", true, "Mar.dat"},
      {"\\\\server\\share\\Mar.dat", true, "Mar.dat"},
      {"bbs\\", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_absolute_path(c.path), c.absolute);
    EXPECT_EQ(last_path_component(c.path), c.last);
  }
}

}  // namespace
}  // namespace anscbbs
