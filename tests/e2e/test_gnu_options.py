"""The options as a user of Debian's tools expects them: a first word with a
dash is an option, -C runs any mode in another folder, and --date takes
words and day counts."""

import datetime
import os
import unittest

import screen
from screen import crlf

TRY_LINE = b"Try 'anscbbs --help' for more information.\n"
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def occasion_folder(test):
    """A folder with a month file for every month and an empty local.dat."""
    folder = screen.TempFolder(test)
    for month in MONTHS:
        folder.write(month + ".dat", b"")
    folder.write("local.dat", b"")
    return folder


def date_line(day):
    return f"{WEEKDAYS[day.weekday()]} {MONTHS[day.month - 1]} {day.day:02d}, {day.year}"


class FirstWordTest(unittest.TestCase):

    def test_a_dash_word_is_never_an_output_path(self):
        folder = occasion_folder(self)
        before = folder.listing()
        result = screen.run_piped(["-h"], folder.path)
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"--check", result.stdout)
        result = screen.run_piped(["-n", "runbbs"], folder.path)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"anscbbs: unknown option '-n'\n" + TRY_LINE)
        self.assertEqual(folder.listing(), before)

    def test_after_double_dash_and_as_the_lone_dash_it_is_the_output_path(self):
        for args, name in [(["--", "-h", "x"], "-h"), (["-", "x"], "-")]:
            with self.subTest(args):
                folder = occasion_folder(self)
                result = screen.run_piped(["--date=2024-03-05", *args], folder.path)
                self.assertEqual(result.returncode, 0, result)
                bulletin = folder.read(name).split(b"\r\n")
                self.assertEqual(bulletin[-2], b"X")

    def test_words_after_the_output_path_belong_to_the_bbs_command(self):
        folder = occasion_folder(self)
        result = screen.run_piped(["--date=2024-03-05", "today.txt", "door", "-h", "--x"],
                                  folder.path)
        self.assertEqual(result.returncode, 0, result)
        self.assertTrue(folder.read("today.txt").endswith(b"\r\nDOOR -H --X\r\n"))


class DirectoryOptionTest(unittest.TestCase):

    def test_each_mode_runs_in_the_folder(self):
        folder = occasion_folder(self)
        folder.write("Mar.dat", crlf("B03051985 Uncle Tobiah!"))
        elsewhere = screen.TempFolder(self)
        for option in (["-C", folder.path], [f"--directory={folder.path}"],
                       [f"-C{folder.path}"], ["--directory", folder.path]):
            with self.subTest(option):
                result = screen.run_piped([*option, "--date=2024-03-05", "today.txt", "runbbs"],
                                          elsewhere.path)
                self.assertEqual(result.returncode, 0, result)
                self.assertIn(b"Uncle Tobiah!", folder.read("today.txt"))
                os.remove(os.path.join(folder.path, "today.txt"))
        result = screen.run_piped(["-C", folder.path, "add"], elsewhere.path,
                                  stdin=b"S0101     New Year\n")
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(folder.read("local.dat"), crlf("S0101     New Year"))
        result = screen.run_piped(["-C", folder.path, "--check", "local.dat"], elsewhere.path)
        self.assertEqual((result.returncode, result.stdout), (0, b"1 file checked: no problems\n"))
        # Later folders are found from the earlier ones, as with make and git.
        os.mkdir(os.path.join(elsewhere.path, "sub"))
        result = screen.run_piped(["-C", elsewhere.path, "-C", "sub", "ADD"], folder.path,
                                  stdin=b"B0101     x\n")
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(os.listdir(os.path.join(elsewhere.path, "sub")), ["local.dat"])

    def test_a_folder_that_cannot_be_entered_is_one_line_and_status_2(self):
        folder = screen.TempFolder(self)
        folder.write("plain.txt", b"")
        cases = [("nope", screen.reason("ENOENT")), ("plain.txt", screen.reason("ENOTDIR"))]
        for name, reason in cases:
            with self.subTest(name):
                result = screen.run_piped(["-C", name, "today.txt", "runbbs"], folder.path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(),
                                 f"anscbbs: cannot change to folder '{name}': {reason}\n")
                self.assertEqual(folder.listing(), ["plain.txt"])


class DateWordsTest(unittest.TestCase):

    def test_words_and_day_counts_are_counted_from_today(self):
        cases = [("today", 0), ("tomorrow", 1), ("yesterday", -1), ("+7", 7), ("-400", -400),
                 ("+0", 0)]
        for word, offset in cases:
            for option in ([f"--date={word}"], ["--date", word]):
                with self.subTest(option):
                    folder = occasion_folder(self)
                    today = datetime.date.today()
                    result = screen.run_piped([*option, "today.txt", "runbbs"], folder.path)
                    if datetime.date.today() != today:
                        self.skipTest("the day changed during the run")
                    self.assertEqual(result.returncode, 0, result)
                    wanted = today + datetime.timedelta(days=offset)
                    lines = folder.read("today.txt").decode("latin-1").split("\r\n")
                    self.assertTrue(lines[4].endswith(date_line(wanted)), lines[4])


class ModeFileTest(unittest.TestCase):
    """--show and --check alike: options may follow the mode up to its first
    file, and a file named -x follows --."""

    def test_options_follow_the_mode_up_to_its_file(self):
        folder = screen.TempFolder(self)
        folder.write("today.ans", b"\x1b[1;33mhi\x1b[0m\r\n")
        folder.write("-x", b"@X0Edash\r\n")
        cases = [
            (["--show", "--codes=ansi", "today.ans"], b"hi\n"),
            (["--codes=ansi", "--show", "today.ans"], b"hi\n"),
            (["--show=today.ans", "--codes=ansi"], b"hi\n"),
            (["--show", "--", "-x"], b"dash\n"),
            (["--show=-x"], b"dash\n"),
        ]
        for args, shown in cases:
            with self.subTest(args):
                result = screen.run_piped(args, folder.path)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, shown, b""))
        result = screen.run_piped(["--show", "today.ans", "--codes=ansi"], folder.path)
        self.assertEqual((result.returncode, result.stderr),
                         (2, b"anscbbs: unexpected argument '--codes=ansi' after --show: it "
                             b"shows one file and writes none\n" + TRY_LINE))


if __name__ == "__main__":
    unittest.main()
