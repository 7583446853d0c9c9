/*
 * Pins the exact text of the lines that tell why a run failed or which file it created.
 * failure_reason_line and created_file_line build the text from a folder passed in and add no line
 * end. tell_failure_reason and tell_created_file write to a stream instead, using the process's
 * current folder and ending each line.
 */
#include "app/error_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_name_rules.h"
#include "platform/files/working_directory.h"

namespace anscbbs {
namespace {

using Step = FailureCause::Step;

TEST(ReasonLines, NameTheFileAndTheSystemsReason) {
  struct Case {
    const char* label;
    // The wording depends on the step, the last flag and the name. Opening with the flag true
    // gives "cannot open", and a relative name then also gets the folder: Mar.dat becomes "cannot
    // open Mar.dat in /srv/bbs". Any other combination gives name and reason alone, and an empty
    // name drops out together with its colon.
    FailureCause cause;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"refused local.dat",
       {"local.dat", Step::opening, "Permission denied"},
       "anscbbs: local.dat: Permission denied"},
      {"full disk at a write",
       {"today.txt", Step::reading_or_writing, "No space left on device"},
       "anscbbs: today.txt: No space left on device"},
      {"missing month file: where it looked",
       {"Mar.dat", Step::opening, "No such file or directory", true},
       "anscbbs: cannot open Mar.dat in /srv/bbs: No such file or directory"},
      {"missing folder of the bulletin",
       {"nodir/today.txt", Step::opening, "No such file or directory", true},
       "anscbbs: cannot open nodir/today.txt in /srv/bbs: No such file or directory"},
      {"a file on the path",
       {"today.txt/x", Step::opening, "Not a directory", true},
       "anscbbs: cannot open today.txt/x in /srv/bbs: Not a directory"},
      {"absolute path: no folder added",
       {"/srv/out/today.txt", Step::opening, "No such file or directory", true},
       "anscbbs: cannot open /srv/out/today.txt: No such file or directory"},
      {"not found while in use is no search",
       {"Mar.dat", Step::reading_or_writing, "No such file or directory", true},
       "anscbbs: Mar.dat: No such file or directory"},
      {"a directory",
       {"outdir", Step::opening, "Is a directory"},
       "anscbbs: outdir: Is a directory"},
      {"console write",
       {"standard output", Step::reading_or_writing, "Input/output error"},
       "anscbbs: standard output: Input/output error"},
      {"a reason in words",
       {"Mar.dat", Step::reading_or_writing, "a line is longer than 9 characters"},
       "anscbbs: Mar.dat: a line is longer than 9 characters"},
      {"nothing named",
       {{}, Step::reading_or_writing, "memory exhausted"},
       "anscbbs: memory exhausted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every row gets the same folder, so a line without /srv/bbs shows that the folder was left
    // out on purpose, not that there was none to show.
    EXPECT_EQ(failure_reason_line(c.cause, "/srv/bbs"), c.line);
  }
}

// With no folder name to show, both lines fall back to "the current folder" and still read as
// whole sentences.
TEST(ReasonLines, FolderThatCannotBeNamed) {
  EXPECT_EQ(failure_reason_line({"Mar.dat", Step::opening, "No such file or directory", true}, ""),
            "anscbbs: cannot open Mar.dat in the current folder: No such file or directory");
  EXPECT_EQ(created_file_line("local.dat", ""), "anscbbs: created local.dat in the current folder");
}

TEST(ReasonLines, CreatedFileSaysWhere) {
  EXPECT_EQ(created_file_line("local.dat", "/srv/bbs"), "anscbbs: created local.dat in /srv/bbs");
  // An absolute name already says where the file is, so the unrelated folder /tmp must not appear.
  EXPECT_EQ(created_file_line("/srv/bbs/local.dat", "/tmp"), "anscbbs: created /srv/bbs/local.dat");
}

TEST(ReasonLines, ToldWithTheCurrentFolderAndALineEnd) {
  // Both calls share one stream, so a single comparison covers their order and the one line end
  // after each.
  std::ostringstream errors;
  tell_failure_reason({"Mar.dat", Step::opening, "No such file or directory", true}, errors);
  tell_created_file("local.dat", errors);
  const std::string here = current_directory();
  // The expected text is built from this folder, which depends on where the test runs, so the test
  // stops here if it is not an absolute path.
  ASSERT_TRUE(is_absolute_path(here)) << here;
  EXPECT_EQ(errors.str(), "anscbbs: cannot open Mar.dat in " + here +
                              ": No such file or directory\nanscbbs: created local.dat in " + here +
                              "\n");
}

// A name holding a control byte cannot add a line of its own or clear the
// screen: it is quoted, its control bytes as \xNN.
TEST(ReasonLines, NamesWithControlBytesAreQuoted) {
  const std::string folder = "/srv/a\x1B[2J\nanscbbs: forged";
  // The doubled backslashes are literal text: the escape byte becomes the four characters \x1B and
  // the newline becomes \x0A. The quotes enclose the whole path, not just the part that needed
  // them.
  const std::string shown_folder = "'/srv/a\\x1B[2J\\x0Aanscbbs: forged'";
  EXPECT_EQ(
      failure_reason_line({"Mar.dat", Step::opening, "No such file or directory", true}, folder),
      "anscbbs: cannot open Mar.dat in " + shown_folder + ": No such file or directory");
  // Name and folder are judged separately: the name is quoted for its 0x0D and 0x0A, while /srv
  // stays bare.
  EXPECT_EQ(failure_reason_line({"out\r\n.txt", Step::opening, "No such file or directory", true},
                                "/srv"),
            "anscbbs: cannot open 'out\\x0D\\x0A.txt' in /srv: No such file or directory");
  // The form without a folder quotes its name too.
  EXPECT_EQ(failure_reason_line(
                {"\x1B[2J.txt", Step::reading_or_writing, "No space left on device"}, "/srv"),
            "anscbbs: '\\x1B[2J.txt': No space left on device");
  EXPECT_EQ(created_file_line("local.dat", folder),
            "anscbbs: created local.dat in " + shown_folder);
  // Other bytes stay as they are: a name in UTF-8 reads as it is.
  EXPECT_EQ(created_file_line("local.dat", "/srv/Müller's BBS"),
            "anscbbs: created local.dat in /srv/Müller's BBS");
}

// A failure thrown without a cause still has a reason: its failure text.
TEST(ReasonLines, FailureWithoutACauseTellsItsText) {
  // The line carries only the text: no file is named, and the Location does not show in it.
  const Failure failure("Device I/O error", Location{1, 2});
  EXPECT_EQ(failure_reason_line(failure.cause(), "/srv"), "anscbbs: Device I/O error");
}

}  // namespace
}  // namespace anscbbs
