// The widths the platform layer counts on from the C library: times past
// 2038-01-19 03:14:07 UTC for the clock, and file offsets past 2 GiB for the
// files and the folder walk. A 32-bit build has them only when it asks for
// a 64-bit time_t and off_t.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "support/temporary_folder.h"

namespace anscbbs {
namespace {

TEST(WideTypes, TheClockGoesPastTheThirtyTwoBitSeconds) {
  struct Moment {
    const char* label;
    std::int64_t seconds;
    int year, month, day, hour, minute, second;
  };
  const Moment moments[] = {
      {"the last 32-bit second", 2'147'483'647, 2038, 1, 19, 3, 14, 7},
      {"the second after it", 2'147'483'648, 2038, 1, 19, 3, 14, 8},
      {"the day after", 2'147'570'048, 2038, 1, 20, 3, 14, 8},
      {"past the unsigned 32-bit seconds", 4'294'967'296, 2106, 2, 7, 6, 28, 16},
  };
  static_assert(sizeof(std::time_t) >= sizeof(std::int64_t));
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.label);
    const std::time_t seconds = static_cast<std::time_t>(moment.seconds);
    std::tm parts{};
    ASSERT_NE(gmtime_r(&seconds, &parts), nullptr);
    EXPECT_EQ(parts.tm_year + 1900, moment.year);
    EXPECT_EQ(parts.tm_mon + 1, moment.month);
    EXPECT_EQ(parts.tm_mday, moment.day);
    EXPECT_EQ(parts.tm_hour, moment.hour);
    EXPECT_EQ(parts.tm_min, moment.minute);
    EXPECT_EQ(parts.tm_sec, moment.second);
  }
}

TEST(WideTypes, FileOffsetsGoPastTwoGibibytes) {
  static_assert(sizeof(off_t) >= sizeof(std::int64_t));
  testing::TemporaryFolder folder;
  const int fd = open(folder.path("sparse").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  const off_t three_gibibytes = off_t{3} << 30;
  // A hole of 3 GiB and one byte after it: no disk space is taken.
  EXPECT_EQ(lseek(fd, three_gibibytes, SEEK_SET), three_gibibytes);
  EXPECT_EQ(write(fd, "x", 1), 1);
  struct stat status {};
  EXPECT_EQ(fstat(fd, &status), 0);
  EXPECT_EQ(status.st_size, three_gibibytes + 1);
  close(fd);
}

}  // namespace
}  // namespace anscbbs
