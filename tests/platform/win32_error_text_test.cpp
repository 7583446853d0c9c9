#include "platform/win32_error_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/win32_text.h"

namespace anscbbs {
namespace {

// The old system's error codes are Windows' own: each gives the failure
// text it gave; a missing file or folder is "not found".
TEST(Win32ErrorText, CodesGiveTheOldSystemsTextsAndWords) {
  struct Case {
    unsigned long code;
    const char* failure_text;
    bool not_found;
  };
  const std::vector<Case> cases = {
      {ERROR_FILE_NOT_FOUND, "Path not found", true},
      {ERROR_PATH_NOT_FOUND, "Path not found", true},
      {ERROR_TOO_MANY_OPEN_FILES, "Too many files", false},
      {ERROR_ACCESS_DENIED, "Path/File access error", false},
      {ERROR_SHARING_VIOLATION, "Permission denied", false},
      {ERROR_LOCK_VIOLATION, "Permission denied", false},
      {ERROR_HANDLE_DISK_FULL, "Disk full", false},
      {ERROR_DISK_FULL, "Disk full", false},
      {ERROR_INVALID_NAME, "Bad file name", false},
      {ERROR_INVALID_DRIVE, "Device unavailable", false},
      {ERROR_CRC, "Device I/O error", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(failure_text_for_win32_error(c.code), c.failure_text);
    const FailureCause cause = cause_of_win32_error(c.code, "Mar.dat", FailureCause::Step::opening);
    EXPECT_EQ(cause.subject, "Mar.dat");
    EXPECT_EQ(cause.not_found, c.not_found);
    // The system's words, without the full stop and line end FormatMessage
    // ends them with.
    ASSERT_FALSE(cause.reason.empty());
    EXPECT_NE(cause.reason.back(), '\n');
    EXPECT_NE(cause.reason.back(), '.');
  }
}

TEST(Win32ErrorText, FailureCarriesTheTextAndTheCause) {
  try {
    fail_with_win32_error(ERROR_PATH_NOT_FOUND, Location{0x1100, 0x0A0F}, "nodir\\today.txt",
                          FailureCause::Step::opening);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.text(), "Path not found");
    EXPECT_EQ(failure.location(), (Location{0x1100, 0x0A0F}));
    EXPECT_EQ(failure.cause().subject, "nodir\\today.txt");
    EXPECT_TRUE(failure.cause().not_found);
    return;
  }
  ADD_FAILURE() << "no failure";
}

// A code the system has no words for is named by its number.
TEST(Win32ErrorText, UnknownCodeIsNamed) {
  EXPECT_EQ(win32_error_reason(0x2000FFFFul), "system error 0x2000FFFF");
}

TEST(Win32Text, ConvertsBothWays) {
  const std::string text = "M\xC3\xBCller \xE2\x95\x94 \xF0\x9F\x98\x80";  // Müller ╔ 😀
  const std::wstring wide = wide_from_utf8(text);
  EXPECT_EQ(wide, L"M\u00FCller \u2554 \U0001F600");
  EXPECT_EQ(utf8_from_wide(wide), text);
  EXPECT_EQ(wide_from_utf8(""), L"");
  // Bytes that are no UTF-8 become the replacement character.
  EXPECT_EQ(wide_from_utf8("a\xFF"), L"a\uFFFD");
}

}  // namespace
}  // namespace anscbbs
