#include "platform/files/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "platform/files/end_of_file_mark.h"
#include "platform/files/file_name_rules.h"
#include "platform/files/open_files.h"
#include "platform/files/posix_case_blind_names.h"
#include "support/temporary_folder.h"

namespace anscbbs {
namespace {

namespace fs = std::filesystem;
constexpr Location here{7, 7};

// Each test works in a fresh temporary directory, made the current one.
class PosixFiles : public ::testing::Test {
 protected:
  void put(const std::string& name, const std::string& content) const {
    folder_.write(name, content);
  }
  std::string get(const std::string& name) const { return folder_.read(name); }
  static std::string failure_text(const std::function<void()>& action) {
    try {
      action();
    } catch (const Failure& failure) {
      return failure.text();
    }
    return "no failure";
  }
  // The bulletin's opening: taken, then emptied through the same handle.
  FileHandle take_emptied(std::string_view path) {
    const FileHandle file = files.take_exclusively(path, here);
    files.empty(file, here);
    return file;
  }

  testing::TemporaryFolder folder_{testing::TemporaryFolder::Enter::yes};
  const fs::path dir_{folder_.path()};
  PosixFileSystem posix;
  OpenFiles files{posix};
};

TEST_F(PosixFiles, NamesAreFoundWithoutRegardToLetterCase) {
  put("MAR.DAT", "upper");
  fs::create_directory("Sub");
  put("Sub/Bull.TXT", "old");
  EXPECT_EQ(resolve_case_blind("mar.dat"), "MAR.DAT");
  EXPECT_EQ(resolve_case_blind("SUB/bull.txt"), "Sub/Bull.TXT");
  EXPECT_EQ(resolve_case_blind("sub/new.txt"), "Sub/new.txt");
  EXPECT_EQ(resolve_case_blind("./missing/x"), "./missing/x");
  put("Mar.dat", "exact");
  EXPECT_EQ(resolve_case_blind("Mar.dat"), "Mar.dat");
  // Among several matches the first in byte order is taken.
  put("mAR.DAT", "third");
  EXPECT_EQ(resolve_case_blind("mar.DAT"), "MAR.DAT");

  const FileHandle file = take_emptied("sub/BULL.txt");
  files.write(file, "new", here);
  files.close(file, here);
  EXPECT_EQ(get("Sub/Bull.TXT"), "new");
}

// A whole line goes where reading stops, on a line of its own, or is refused
// where a mark hides bytes after it.
TEST_F(PosixFiles, AWholeLineGoesWhereReadingStops) {
  struct Case {
    const char* label;
    std::string before;
    std::optional<std::string> whole_lines;  // nothing: refused
    std::size_t mark_offset = 0;             // of the mark a refusal names
  };
  const std::string early_mark = "a\x1A" + std::string(200, 'b');
  const std::string padding(900, '\x1A');
  const std::string ghost = "B0101     a\r\n\x1AS0305     ghost line\r\n";
  const Case cases[] = {
      {"no file", "", "NEW\r\n"},
      {"no mark", "old\r\n", "old\r\nNEW\r\n"},
      {"mark at the end", "old\r\n\x1A", "old\r\nNEW\r\n"},
      // What follows the writing position is kept: the marks after the new line.
      {"a long padding", "old\r\n" + padding, "old\r\nNEW\r\n" + padding.substr(5)},
      {"first mark of two, text after", "old\x1A\x1Axyz1234567", std::nullopt, 3},
      {"mark far before the end", early_mark, std::nullopt, 1},
      {"hidden line after a mark", ghost, std::nullopt, 13},
      {"no line end at the end", "old", "old\r\nNEW\r\n"},
      {"CR alone ends the last line", "old\r", "old\rNEW\r\n"},
      // Reading drops 00h: what ends the last line is the last other byte.
      {"00h after the last line end", std::string("old\r\n\0\0", 7),
       std::string("old\r\n\0\0NEW\r\n", 12)},
      {"00h after a line without end", std::string("old\0", 4),
       std::string("old\0\r\nNEW\r\n", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove("local.dat");
    if (!c.before.empty()) put("local.dat", c.before);
    if (!c.whole_lines) {
      try {
        files.open_for_appending("local.dat", here);
        ADD_FAILURE() << "appended";
      } catch (const EndMarkHidesBytes& refusal) {
        EXPECT_EQ(refusal.offset(), c.mark_offset);
      }
      EXPECT_EQ(get("local.dat"), c.before) << "a refused append changes nothing";
      continue;
    }
    const FileHandle file = files.open_for_appending("local.dat", here).handle;
    files.write_line(file, "NEW", here);
    files.close(file, here);
    EXPECT_EQ(get("local.dat"), *c.whole_lines);
  }
}

TEST_F(PosixFiles, FailureTextsForRefusedPaths) {
  fs::create_directory("adir");
  struct Case {
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      {"missing/today.txt", "Path not found"},
      {"adir", "Path/File access error"},
      {"/dev/full", "no failure"},  // /dev/full refuses only at the write
      {"a*b.txt", "Bad file name"},
      {"a?b", "Bad file name"},
      {"a;b", "Bad file name"},
      {"a\x01"
       "b",
       "Bad file name"},
      {"c:today.txt", "Device unavailable"},
      {"x:y", "Device unavailable"},
      {"dir:name", "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(failure_text([&] { files.close(take_emptied(c.path), here); }), c.text);
  }
  EXPECT_EQ(failure_text([&] {
              const FileHandle file = take_emptied("/dev/full");
              files.write_line(file, "x", here);
              files.close(file, here);
            }),
            "Disk full");
  EXPECT_EQ(failure_text([&] { take_emptied(std::string(300, 'n')); }), "Bad file name");
}

// The cause names the file as it was given, not as it was found, with the
// system's reason for its errno, or a reason in words where the errno would
// mislead; a missing file or folder is told as not found.
TEST_F(PosixFiles, FailuresCarryTheFileAsGivenAndTheSystemsReason) {
  fs::create_directory("adir");
  put("LOCAL.DAT", "S0101     old\r\n");
  using Step = FailureCause::Step;
  struct Case {
    const char* label;
    std::function<void()> action;
    std::string subject;
    Step step;
    int error_number;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing month file", [&] { files.open_for_reading("Mar.dat", here); }, "Mar.dat",
       Step::opening, ENOENT, ""},
      {"missing folder", [&] { take_emptied("nodir/today.txt"); }, "nodir/today.txt", Step::opening,
       ENOENT, ""},
      {"a directory to append to", [&] { files.open_for_appending("adir", here); }, "adir",
       Step::opening, EISDIR, ""},
      {"a device as an occasion file", [&] { files.open_for_reading("/dev/null", here); },
       "/dev/null", Step::opening, 0, "not a regular file"},
      {"a full disk at the close",
       [&] {
         const FileHandle file = take_emptied("/dev/full");
         files.write(file, "x", here);
         files.close(file, here);
       },
       "/dev/full", Step::reading_or_writing, ENOSPC, ""},
      {"a full disk, found without regard to case",
       [&] {
         const FileHandle file = take_emptied("/DEV/FULL");
         files.write(file, std::string(2 * files.buffer_size(), 'x'), here);
       },
       "/DEV/FULL", Step::reading_or_writing, ENOSPC, ""},
      {"a bad file name", [&] { take_emptied("a*b.txt"); }, "a*b.txt", Step::opening, 0,
       "the character '*' is not allowed in a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.action();
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.cause().subject, c.subject);
      EXPECT_EQ(failure.cause().step, c.step);
      EXPECT_EQ(failure.cause().reason,
                c.error_number != 0 ? std::string(std::strerror(c.error_number)) : c.reason);
      EXPECT_EQ(failure.cause().not_found, c.error_number == ENOENT);
    }
    files.close_all(here);
  }
}

// The bulletin is held through the one handle that took it: emptied there,
// written there, and told apart from whatever its name leads to later.
TEST_F(PosixFiles, ATakenFileIsEmptiedThroughItsHandleAndKnowsWhetherItsNameStillLeadsToIt) {
  put("Today.txt", std::string(5000, 'o'));
  const FileHandle file = files.take_exclusively("TODAY.TXT", here);
  EXPECT_EQ(get("Today.txt").size(), 5000u) << "taking changes nothing";
  files.empty(file, here);
  files.write(file, "new", here);
  files.write_out(file, here);
  EXPECT_EQ(get("Today.txt"), "new") << "written from the start, after the cut";
  EXPECT_TRUE(files.names("TODAY.TXT", file));
  ASSERT_EQ(link("Today.txt", "same.txt"), 0);
  EXPECT_TRUE(files.names("same.txt", file)) << "another name of the same file";

  put("foreign.txt", "foreign");
  fs::rename("foreign.txt", "Today.txt");
  EXPECT_FALSE(files.names("TODAY.TXT", file)) << "renamed over";
  files.write(file, " and more", here);
  files.write_out(file, here);
  EXPECT_EQ(get("Today.txt"), "foreign");
  EXPECT_EQ(get("same.txt"), "new and more");
  fs::remove("same.txt");
  EXPECT_FALSE(files.names("same.txt", file)) << "removed";
  files.close(file, here);

  // Emptied and closed with nothing written: nothing is left of the old bytes.
  put("old.txt", "an earlier, longer bulletin");
  const FileHandle unwritten = files.take_exclusively("old.txt", here);
  files.empty(unwritten, here);
  files.close(unwritten, here);
  EXPECT_EQ(get("old.txt"), "");

  // Nothing to cut on a device, and no failure either.
  const FileHandle device = files.take_exclusively("/dev/null", here);
  EXPECT_NO_THROW(files.empty(device, here));
  EXPECT_TRUE(files.names("/dev/null", device));
  files.close(device, here);
}

TEST_F(PosixFiles, AppendingTellsWhetherItCreatedTheFile) {
  fs::remove("local.dat");
  const AppendingFile first = files.open_for_appending("local.dat", here);
  EXPECT_EQ(first.creation, Creation::created);
  files.close(first.handle, here);
  const AppendingFile second = files.open_for_appending("local.dat", here);
  EXPECT_EQ(second.creation, Creation::found);
  files.close(second.handle, here);
  fs::remove("local.dat");
  put("LOCAL.DAT", "");
  const AppendingFile other_case = files.open_for_appending("local.dat", here);
  EXPECT_EQ(other_case.creation, Creation::found);
  files.close(other_case.handle, here);
  EXPECT_FALSE(fs::exists("local.dat") && !fs::equivalent("local.dat", "LOCAL.DAT"));
  fs::remove("LOCAL.DAT");
}

TEST_F(PosixFiles, ReadingWaitsForALineBeingAdded) {
  put("local.dat", "S0101     old\r\n");
  const FileHandle adding = posix.open_for_appending("local.dat", here).handle;
  posix.write(adding, std::string_view("B0305     half"), here);
  std::string seen;
  std::thread reader([&] {
    PosixFileSystem other;
    const FileHandle file = other.open_for_reading("local.dat", here);
    char block[256];
    while (const std::size_t got = other.read(file, block, here)) seen.append(block, got);
    other.close(file, here);
  });
  // Give the reader time to reach the lock; without it, it would read the half line.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  posix.write(adding, std::string_view(" and whole\r\n"), here);
  posix.close(adding, here);
  reader.join();
  EXPECT_EQ(seen, "S0101     old\r\nB0305     half and whole\r\n");
}

// A program that does not lock writes over the line between its write and
// the sync: the sync fails rather than let the line be confirmed; untouched,
// it passes.
TEST_F(PosixFiles, TheSyncFailsForWholeLinesThatAreNotWhereTheyWereWritten) {
  for (const bool overwritten : {false, true}) {
    SCOPED_TRACE(overwritten ? "overwritten" : "untouched");
    put("local.dat", "S0101     old\r\n");
    const FileHandle file = posix.open_for_appending("local.dat", here).handle;
    posix.write(file, std::string_view("B0305     Ann\r\n"), here);
    if (overwritten) {
      std::fstream other("local.dat", std::ios::in | std::ios::out | std::ios::binary);
      other.seekp(15);
      other << "S0306";
    }
    const std::string text = failure_text([&] { posix.sync(file, here); });
    EXPECT_EQ(text, overwritten ? "Device I/O error" : "no failure");
    posix.close(file, here);
    EXPECT_EQ(get("local.dat"), overwritten ? "S0101     old\r\nS0306     Ann\r\n"
                                            : "S0101     old\r\nB0305     Ann\r\n");
  }
}

TEST_F(PosixFiles, OnlyRegularFilesAreOccasionFiles) {
  fs::create_directory("Mar.dat");
  ASSERT_EQ(mkfifo("local.dat", 0600), 0);
  EXPECT_EQ(failure_text([&] { files.open_for_reading("Mar.dat", here); }),
            "Path/File access error");
  // A FIFO nobody writes to must not hang the run.
  EXPECT_NE(failure_text([&] { files.open_for_reading("local.dat", here); }), "no failure");
  EXPECT_NE(failure_text([&] { files.open_for_reading("/dev/zero", here); }), "no failure");
  EXPECT_EQ(failure_text([&] { files.open_for_reading("absent.dat", here); }), "Path not found");
  EXPECT_FALSE(files.any_open());
}

}  // namespace
}  // namespace anscbbs
