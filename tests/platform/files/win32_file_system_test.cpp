/*
 * Drives the Windows file layer over real files, through OpenFiles or directly on Win32FileSystem.
 * A file is taken or opened, emptied where it is to be replaced, written, closed, and then read
 * back through the temporary folder to compare its bytes. A second Win32FileSystem, in one test on
 * its own thread, plays the other run that meets the first one's locks. Failures arrive as thrown
 * Failure objects, whose text and, in some tests, cause are compared.
 */
#include "platform/files/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/end_of_file_mark.h"
#include "platform/files/open_files.h"
#include "platform/win32_error_text.h"
#include "platform/win32_text.h"
#include "support/temporary_folder.h"

namespace anscbbs {
namespace {

namespace fs = std::filesystem;
constexpr Location here{7, 7};

// Each test works in a fresh temporary folder, made the current one.
class Win32Files : public ::testing::Test {
 protected:
  void put(const std::string& name, const std::string& content) const {
    folder_.write(name, content);
  }
  std::string get(const std::string& name) const { return folder_.read(name); }
  // Catches Failure alone; an exception of another type goes on and fails the test.
  static std::string failure_text(const std::function<void()>& action) {
    try {
      action();
    } catch (const Failure& failure) {
      return failure.text();
    }
    return "no failure";
  }
  // Two steps, because taking a file leaves its bytes alone and only empty gives them up.
  FileHandle take_emptied(std::string_view path) {
    const FileHandle file = files.take_exclusively(path, here);
    files.empty(file, here);
    return file;
  }

  testing::TemporaryFolder folder_{testing::TemporaryFolder::Enter::yes};
  Win32FileSystem windows;
  // Built from windows, so it has to be declared after it. Members are destroyed in reverse order,
  // which leaves the folder for last.
  OpenFiles files{windows};
};

TEST_F(Win32Files, AWholeLineGoesWhereReadingStops) {
  struct Case {
    const char* label;
    std::string before;
    std::optional<std::string> whole_lines;  // nothing: refused
    std::size_t mark_offset = 0;
  };
  const std::string padding(900, '\x1A');
  // The new line starts at the first mark of the padding: "NEW\r\n" covers 5 of the 900 marks and
  // 895 stay. A single mark is written over and not put back. In "a\x1A" with 200 times "b", other
  // bytes follow the mark at offset 1, so the append is refused. Text without a line end gets one
  // first, for which a CR alone is enough; a 00h is not.
  const Case cases[] = {
      {"no file", "", "NEW\r\n"},
      {"no mark", "old\r\n", "old\r\nNEW\r\n"},
      {"mark at the end", "old\r\n\x1A", "old\r\nNEW\r\n"},
      {"a long padding", "old\r\n" + padding, "old\r\nNEW\r\n" + padding.substr(5)},
      {"mark far before the end", "a\x1A" + std::string(200, 'b'), std::nullopt, 1},
      {"no line end at the end", "old", "old\r\nNEW\r\n"},
      {"CR alone ends the last line", "old\r", "old\rNEW\r\n"},
      {"00h after a line without end", std::string("old\0", 4),
       std::string("old\0\r\nNEW\r\n", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove("local.dat");
    // An empty "before" means that there is no file at all, not an empty one.
    if (!c.before.empty()) put("local.dat", c.before);
    if (!c.whole_lines) {
      try {
        files.open_for_appending("local.dat", here);
        ADD_FAILURE() << "appended";
      } catch (const EndMarkHidesBytes& refusal) {
        EXPECT_EQ(refusal.offset(), c.mark_offset);
      }
      // The refusal has to come before anything is written.
      EXPECT_EQ(get("local.dat"), c.before) << "a refused append changes nothing";
      continue;
    }
    const FileHandle file = files.open_for_appending("local.dat", here).handle;
    files.write_line(file, "NEW", here);
    files.close(file, here);
    EXPECT_EQ(get("local.dat"), *c.whole_lines);
  }
}

TEST_F(Win32Files, AppendingTellsWhetherItCreatedTheFileAndFindsNamesWithoutCase) {
  const AppendingFile first = files.open_for_appending("local.dat", here);
  EXPECT_EQ(first.creation, Creation::created);
  files.close(first.handle, here);
  // The other spelling must open the file just made; a second creation would show here.
  const AppendingFile second = files.open_for_appending("LOCAL.DAT", here);
  EXPECT_EQ(second.creation, Creation::found);
  files.write_line(second.handle, "S0101     new", here);
  files.close(second.handle, here);
  EXPECT_EQ(get("local.dat"), "S0101     new\r\n");
}

TEST_F(Win32Files, FailureTextsForRefusedPaths) {
  fs::create_directory("adir");
  struct Case {
    std::string path;
    const char* text;
  };
  const Case cases[] = {
      {"missing\\today.txt", "Path not found"},
      {"missing/today.txt", "Path not found"},
      {"adir", "Path/File access error"},
      {"NUL", "no failure"},
      {"nul", "no failure"},
      {"a*b.txt", "Bad file name"},
      {"dir:name", "Bad file name"},
      {"Q:\\x.txt", "Device unavailable"},
      {std::string(300, 'n'), "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Taking, emptying, writing and closing all run inside, so a failure at any of these steps
    // gives the text.
    EXPECT_EQ(failure_text([&] {
                const FileHandle file = take_emptied(c.path);
                files.write_line(file, "x", here);
                files.close(file, here);
              }),
              c.text);
  }
  // Both spellings of the device were written to above, and neither may leave a file of that name.
  EXPECT_FALSE(fs::exists(folder_.path("nul"))) << "the device, not a file";
}

// The cause names the file as it was given, with the system's reason; a
// missing file or folder is told as not found.
TEST_F(Win32Files, FailuresCarryTheFileAsGivenAndTheSystemsReason) {
  fs::create_directory("adir");
  using Step = FailureCause::Step;
  struct Case {
    const char* label;
    std::function<void()> action;
    std::string subject;
    std::string text;
    std::string reason;
    bool not_found;
  };
  // The system's reasons are fetched by error number, not spelled out, since their wording depends
  // on the language of Windows. The reasons written out here are the program's own.
  const std::vector<Case> cases = {
      {"missing month file", [&] { files.open_for_reading("Mar.dat", here); }, "Mar.dat",
       "Path not found", win32_error_reason(ERROR_FILE_NOT_FOUND), true},
      {"missing folder", [&] { take_emptied("nodir\\today.txt"); }, "nodir\\today.txt",
       "Path not found", win32_error_reason(ERROR_PATH_NOT_FOUND), true},
      {"a directory to append to", [&] { files.open_for_appending("adir", here); }, "adir",
       "Path/File access error", win32_error_reason(ERROR_ACCESS_DENIED), false},
      {"a directory as an occasion file", [&] { files.open_for_reading("adir", here); }, "adir",
       "Path/File access error", win32_error_reason(ERROR_ACCESS_DENIED), false},
      {"a device as an occasion file", [&] { files.open_for_reading("NUL", here); }, "NUL",
       "Device unavailable", "not a regular file", false},
      {"a device to append to", [&] { files.open_for_appending("nul", here); }, "nul",
       "Device unavailable", "not a regular file", false},
      {"a bad file name", [&] { take_emptied("a*b.txt"); }, "a*b.txt", "Bad file name",
       "the character '*' is not allowed in a file name", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.action();
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text(), c.text);
      EXPECT_EQ(failure.cause().subject, c.subject);
      EXPECT_EQ(failure.cause().step, Step::opening);
      EXPECT_EQ(failure.cause().reason, c.reason);
      EXPECT_EQ(failure.cause().not_found, c.not_found);
    }
    // The actions drop the handles they get, so one that succeeded against expectation is closed
    // here and does not disturb the next case.
    files.close_all(here);
  }
}

TEST_F(Win32Files, ATakenFileIsEmptiedThroughItsHandleAndKnowsWhetherItsNameStillLeadsToIt) {
  put("Today.txt", std::string(5000, 'o'));
  const FileHandle file = files.take_exclusively("TODAY.TXT", here);
  EXPECT_EQ(get("Today.txt").size(), 5000u) << "taking changes nothing";
  files.empty(file, here);
  // empty does not cut the file at once: the old bytes stay readable, and the cut is there once
  // write_out has returned.
  EXPECT_EQ(get("Today.txt").size(), 5000u) << "readable until written over";
  files.write(file, "new", here);
  files.write_out(file, here);
  EXPECT_EQ(get("Today.txt"), "new") << "written from the start, after the cut";
  EXPECT_TRUE(files.names("TODAY.TXT", file));
  EXPECT_TRUE(files.names(folder_.path("today.txt"), file));

  // Held open sharing deletion, the file may be deleted; a rename over it
  // is refused where the system keeps an open file's name (wine, Windows
  // before its POSIX-style renames), and its name then still leads to it.
  put("foreign.txt", "foreign");
  // Either outcome is accepted, and the checks below follow it: after a rename the name leads to
  // the foreign file, otherwise still to the held one.
  const bool renamed = MoveFileExW(L"foreign.txt", L"Today.txt", MOVEFILE_REPLACE_EXISTING) != 0;
  EXPECT_EQ(files.names("TODAY.TXT", file), !renamed) << (renamed ? "renamed over" : "kept");
  EXPECT_EQ(get("Today.txt"), renamed ? "foreign" : "new");
  files.close(file, here);

  // Moved away under another name, with a new file put in its place.
  const FileHandle second = files.take_exclusively("second.txt", here);
  // Can work on an open file because the handle shares deletion, which covers renaming too.
  ASSERT_TRUE(MoveFileExW(L"second.txt", L"moved.txt", 0)) << win32_error_reason(GetLastError());
  EXPECT_FALSE(files.names("second.txt", second)) << "moved away";
  put("second.txt", "another");
  EXPECT_FALSE(files.names("second.txt", second)) << "another file in its place";
  EXPECT_TRUE(files.names("moved.txt", second)) << "its new name";
  // Deleted while open: gone on Windows; wine keeps the name opening the
  // file until its last handle is closed, and then it still names it.
  ASSERT_TRUE(DeleteFileW(L"moved.txt")) << win32_error_reason(GetLastError());
  // Access 0 asks for no right to the data, and full sharing avoids a clash with the handle still
  // held, so this only tells whether the name can still be opened.
  const HANDLE opens =
      CreateFileW(L"moved.txt", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (opens != INVALID_HANDLE_VALUE) CloseHandle(opens);
  EXPECT_EQ(files.names("moved.txt", second), opens != INVALID_HANDLE_VALUE) << "removed";
  files.close(second, here);

  // Emptied and closed with nothing written: nothing is left of the old bytes.
  put("old.txt", "an earlier, longer bulletin");
  const FileHandle unwritten = files.take_exclusively("old.txt", here);
  files.empty(unwritten, here);
  // With no write before it, the close has to do the cut that empty left open.
  files.close(unwritten, here);
  EXPECT_EQ(get("old.txt"), "");

  // The bulletin written to the null device: nothing to cut, no failure.
  const FileHandle device = files.take_exclusively("NUL", here);
  EXPECT_NO_THROW(files.empty(device, here));
  files.write_line(device, "x", here);
  EXPECT_NO_THROW(files.write_out(device, here));
  files.close(device, here);
}

// Two runs: the second waits for the first's lock at most its limit (short
// here), then fails; readers that do not lock read on meanwhile.
TEST_F(Win32Files, AHeldFileStopsAnotherRunAfterTheWaitButNotTheBoardsReads) {
  put("Today.txt", "yesterday\r\n");
  put("local.dat", "S0101     old\r\n");
  const FileHandle bulletin = files.take_exclusively("Today.txt", here);
  const FileHandle local = files.open_for_appending("local.dat", here).handle;
  // Reads without asking for the lock, as opposed to the second run below.
  EXPECT_EQ(get("Today.txt"), "yesterday\r\n") << "a board's node reads on";
  EXPECT_EQ(get("local.dat"), "S0101     old\r\n");

  // A file system of its own with a limit of 300 milliseconds, so that its waits do not make the
  // test long.
  Win32FileSystem other(std::chrono::milliseconds(300));
  struct Case {
    const char* label;
    std::function<void()> action;
    const char* text;
  };
  const Case cases[] = {
      {"the bulletin", [&] { other.take_exclusively("Today.txt", here); },
       "Path/File access error"},
      {"an append", [&] { other.open_for_appending("local.dat", here); }, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The steady clock is not moved by changes to the system's time, which could spoil the
    // measured wait.
    const auto started = std::chrono::steady_clock::now();
    try {
      c.action();
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text(), c.text);
      EXPECT_EQ(failure.cause().reason, "held locked by another program for too long");
    }
    // A failure that came at once would carry the same text; the time shows that the limit was
    // waited out.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300))
        << "waited for the lock first";
  }
  files.close(bulletin, here);
  files.close(local, here);
  // Also shows that the object which failed before can still take the file.
  const FileHandle taken = other.take_exclusively("Today.txt", here);
  EXPECT_NO_THROW(other.close(taken, here)) << "free once the first run let go";
}

TEST_F(Win32Files, ReadingWaitsForALineBeingAdded) {
  put("local.dat", "S0101     old\r\n");
  const FileHandle adding = windows.open_for_appending("local.dat", here).handle;
  // Leaves the line without its end while the file is held; a reader that did not wait would end
  // at "half".
  windows.write(adding, std::string_view("B0305     half"), here);
  std::string seen;
  std::thread reader([&] {
    // The reader gets its own file system, as a second run would. Its limit must outlast the pause
    // below.
    Win32FileSystem other;
    const FileHandle file = other.open_for_reading("local.dat", here);
    char block[256];
    while (const std::size_t got = other.read(file, block, here)) seen.append(block, got);
    other.close(file, here);
  });
  // Gives the reader time to meet the lock while the line is still half written.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  windows.write(adding, std::string_view(" and whole\r\n"), here);
  windows.close(adding, here);
  // The thread appends to seen, so it must have ended before seen is compared.
  reader.join();
  EXPECT_EQ(seen, "S0101     old\r\nB0305     half and whole\r\n");
}

TEST_F(Win32Files, TheSyncFailsForWholeLinesThatAreNotWhereTheyWereWritten) {
  for (const bool overwritten : {false, true}) {
    SCOPED_TRACE(overwritten ? "overwritten" : "untouched");
    put("local.dat", "S0101     old\r\n");
    const FileHandle file = windows.open_for_appending("local.dat", here).handle;
    windows.write(file, std::string_view("B0305     Ann\r\n"), here);
    if (overwritten) {
      // Opening for input as well keeps the content, where output alone would empty the file. The
      // stream closes at the end of this block, so its bytes are in the file before the sync
      // looks.
      std::fstream other("local.dat", std::ios::in | std::ios::out | std::ios::binary);
      // The old line has 15 bytes, 13 of text and 2 of line end, so this is where the new line
      // starts. "S0306" replaces its first five bytes, "B0305".
      other.seekp(15);
      other << "S0306";
    }
    const std::string text = failure_text([&] { windows.sync(file, here); });
    EXPECT_EQ(text, overwritten ? "Device I/O error" : "no failure");
    windows.close(file, here);
    // The foreign bytes are still there after the close: the failed sync reports them and does not
    // write the line again.
    EXPECT_EQ(get("local.dat"), overwritten ? "S0101     old\r\nS0306     Ann\r\n"
                                            : "S0101     old\r\nB0305     Ann\r\n");
  }
}

// No text mode anywhere: a line end is written as the two bytes it is.
TEST_F(Win32Files, BytesAreWrittenAndReadAsTheyAre) {
  // Seven bytes with a lone LF, a CR LF pair and a 1Ah at the end; text mode could change or
  // swallow each of these.
  const std::string bytes = std::string("a\nb\r\nc\x1A", 7);
  const FileHandle file = take_emptied("raw.txt");
  files.write(file, bytes, here);
  files.close(file, here);
  EXPECT_EQ(get("raw.txt"), bytes);
  // Reads through the layer itself as well, since the check above used the folder's own reading.
  const FileHandle read = windows.open_for_reading("RAW.TXT", here);
  char block[64];
  std::string seen;
  while (const std::size_t got = windows.read(read, block, here)) seen.append(block, got);
  windows.close(read, here);
  EXPECT_EQ(seen, bytes);
}

// The bulletin sent to a pipe whose reader takes nothing: the write waits
// 10 seconds for it, then fails; the run does not hang.
TEST_F(Win32Files, AStalledReaderEndsTheWriteWithItsReason) {
  // The process number keeps two runs of the tests at one time from sharing a pipe.
  const std::wstring name = L"\\\\.\\pipe\\anscbbs-test-" + std::to_wstring(GetCurrentProcessId());
  // This end only reads, and never does so here. Its buffers are asked for at 4096 bytes.
  const HANDLE reader = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                         4096, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << win32_error_reason(GetLastError());
  const std::string path = utf8_from_wide(name);
  try {
    const FileHandle file = windows.take_exclusively(path, here);
    windows.empty(file, here);
    // One mebibyte is far more than the pipe's buffer takes, so the write cannot finish without a
    // reader.
    windows.write(file, std::string(1 << 20, 'x'), here);
    ADD_FAILURE() << "written";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.text(), "Device timeout");
    EXPECT_EQ(failure.cause().subject, path);
    EXPECT_EQ(failure.cause().reason, "its reader has taken nothing for 10 seconds");
  }
  // Stays open until the failure has been caught: closing the reading end earlier would break the
  // pipe and end the write for another reason.
  CloseHandle(reader);
}

}  // namespace
}  // namespace anscbbs
