"""Bulletin runs end to end: what the screen shows, what a pipe receives, and
the whole bulletin file of a run against a small occasion folder."""

import datetime
import os
import unittest

import screen
from screen import crlf

USAGE = "Anniverscope Usage:  ANSCBBS <pathname of output file> <BBS command>"

# Weekday names by Python's date.weekday() (0 = Monday), for checking the
# program's own calendar against the standard library's.
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
header = screen.bulletin_header


# The occasion files of the fixture folder. Tuesday 5 March 2024 and
# Saturday 9 March 2024 are the two days the tests look at.
MONTH_FILE = [
    "B03011970 Not today",
    "B03051985 Uncle Tobiah!",
    "B0305     Aunt Ysolde",
    "S03051975 Brin and Ysolde's wedding",
    "S0305     Founders' day!",
    "B0305    Cand many happy returns",
    "b03051990 lower-case kind letter",
    "S0305    3Tuesday club",
    "S0305    4Wednesday club",
    "S0305    Cmeets at noon",
    "S0305    8Never shown",
    "S0305    7Saturday market",
    "B0309     Saturday birthday",
    "S0309    7Saturday fair",
    "S0309    xOdd mark",
    "S0309    2Monday only",
    "B0309",
    "S0309    cLower c mark",
    "B03091999 Saturday kid",
    "S0310     Sunday",
]
LOCAL_FILE = [
    "B03052000 Local kid",
    "B0305    Cand a local continuation",
    "X0305     Unknown kind",
    "s0305     lower-case special",
    "B0306     Tomorrow",
    "S0309    7Local Saturday",
]

# Written by hand from the bulletin layout: forms 1 to 5, weekday marks
# honoured, lower-case and unknown kind letters giving no line.
EXPECTED_TUESDAY = header("Tuesday Mar 05, 2024") + [
    "@X0B Born @X0C1985:@X0B Uncle Tobiah!",
    "@X0B Born     : Aunt Ysolde",
    "@X0B   In @X0C1975@X0B Brin and Ysolde's wedding",
    "@X0B           Founders' day!",
    "             and many happy returns",
    "@X0B           Tuesday club",
    "             meets at noon",
    " ",
    "@X0EOf local interest....@X0B",
    "@X0B Born @X0C2000:@X0B Local kid",
    "             and a local continuation",
    " ",
    " ",
    "DOOR /N",
]

# Saturday: "7", any other mark character (a lower-case c too) and a line
# without column 10 select; "2" does not. The 5-character line "B0309" has an
# empty year and an empty text: form 1 with nothing after the colour codes.
# No BBS command: the last line is empty.
EXPECTED_SATURDAY = header("Saturday Mar 09, 2024") + [
    "@X0B Born     : Saturday birthday",
    "@X0B           Saturday fair",
    "@X0B           Odd mark",
    "@X0B Born @X0C:@X0B ",
    "@X0B           Lower c mark",
    "@X0B Born @X0C1999:@X0B Saturday kid",
    " ",
    "@X0EOf local interest....@X0B",
    "@X0B           Local Saturday",
    " ",
    " ",
    "",
]


def fixture(test, month_name="Mar.dat", local_name="local.dat"):
    folder = screen.TempFolder(test)
    folder.write(month_name, crlf(*MONTH_FILE))
    folder.write(local_name, crlf(*LOCAL_FILE))
    return folder


class BulletinFileTest(unittest.TestCase):

    def test_whole_bulletin_byte_for_byte(self):
        # The expectations assume these weekdays.
        self.assertEqual(WEEKDAYS[datetime.date(2024, 3, 5).weekday()], "Tuesday")
        self.assertEqual(WEEKDAYS[datetime.date(2024, 3, 9).weekday()], "Saturday")
        cases = [
            ("Tuesday", ["--date=2024-03-05", "today.txt", "door", "/n"], EXPECTED_TUESDAY,
             "Mar.dat", "local.dat"),
            ("Saturday, no BBS command", ["--date=2024-03-09", "today.txt"], EXPECTED_SATURDAY,
             "Mar.dat", "local.dat"),
            ("occasion files found whatever their letter case",
             ["--date=2024-03-05", "today.txt", "door", "/n"], EXPECTED_TUESDAY,
             "MAR.DAT", "LOCAL.DAT"),
        ]
        for name, args, expected, month_name, local_name in cases:
            with self.subTest(name):
                folder = fixture(self, month_name, local_name)
                result = screen.run_piped(args, folder.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, b"")
                got = folder.read("today.txt")
                self.assertEqual(got.split(b"\r\n"), crlf(*expected).split(b"\r\n"))
                self.assertEqual(got, crlf(*expected))

    def test_line_ends_and_blanks_of_the_command(self):
        # LF, CR LF and CR each end a line; 00h is dropped; 1Ah ends the file;
        # a last line without a line end counts. Two blanks after the path
        # make the command begin with a blank; trailing blanks stay.
        month = (b"B0305     LF one\nB0305     LF two\nB0305     CR\rB0305  \0   NUL\r\n"
                 b"B0306 x\r\nB0305     after\x1aB0305     hidden\r\n")
        month_entries = ["@X0B Born     : LF one", "@X0B Born     : LF two", "@X0B Born     : CR",
                         "@X0B Born     : NUL", "@X0B Born     : after"]
        args = ["--date=2024-03-05", "today.txt", "", "runbbs", "  "]
        cases = [
            ("last line without line end", b"B0305     last no end",
             [" ", "@X0EOf local interest....@X0B", "@X0B Born     : last no end"]),
            ("local file hidden behind a leading 1Ah", b"\x1aB0305     hidden\r\n", []),
            ("empty local file", b"", []),
        ]
        for name, local, local_entries in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("Mar.dat", month)
                folder.write("local.dat", local)
                result = screen.run_piped(args, folder.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(folder.read("today.txt"), crlf(
                    *header("Tuesday Mar 05, 2024"), *month_entries, *local_entries,
                    " ", " ", " RUNBBS   "))

    def test_earlier_longer_bulletin_is_replaced_whole(self):
        folder = fixture(self)
        folder.write("today.txt", b"X" * 5000 + b"\r\n")
        result = screen.run_piped(["--date=2024-03-05", "today.txt", "door", "/n"], folder.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(folder.read("today.txt"), crlf(*EXPECTED_TUESDAY))

    def test_header_date_line_agrees_with_the_standard_calendar(self):
        folder = screen.TempFolder(self)
        for month in MONTHS:
            folder.write(month + ".dat", b"")
        folder.write("local.dat", b"")
        dates = [
            datetime.date(1, 1, 1), datetime.date(1582, 10, 15), datetime.date(1900, 2, 28),
            datetime.date(1900, 3, 1), datetime.date(1996, 1, 5), datetime.date(1996, 3, 5),
            datetime.date(1999, 12, 31), datetime.date(2000, 1, 1), datetime.date(2000, 2, 28),
            datetime.date(2000, 2, 29), datetime.date(2000, 3, 1), datetime.date(2024, 7, 17),
            datetime.date(2099, 12, 31), datetime.date(2100, 3, 1), datetime.date(9999, 12, 31),
        ]
        # and one date of every month, walking through the weekdays
        dates += [datetime.date(2023, m, 1 + 2 * m) for m in range(1, 13)]
        for day in dates:
            with self.subTest(str(day)):
                option = f"--date={day.year:04d}-{day.month:02d}-{day.day:02d}"
                result = screen.run_piped([option, "out.txt", "x"], folder.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                date_line = (f"{WEEKDAYS[day.weekday()]} {MONTHS[day.month - 1]} "
                             f"{day.day:02d}, {day.year:04d}")
                got = folder.read("out.txt")
                self.assertEqual(got.split(b"\r\n")[4].decode(), "@X0A" + " " * 27 + date_line)
                # Nothing selected from empty files: header and trailer only.
                self.assertEqual(got, crlf(*header(date_line), " ", " ", "X"))


class ExampleFolderTest(unittest.TestCase):

    def test_examples_give_both_sections_on_every_day_of_a_leap_year(self):
        out = screen.TempFolder(self)
        path = os.path.join(out.path, "today.txt")
        day = datetime.date(2024, 1, 1)
        while day.year == 2024:
            with self.subTest(str(day)):
                result = screen.run_piped([f"--date={day:%Y-%m-%d}", path, "runbbs"],
                                          screen.EXAMPLES)
                self.assertEqual(result.returncode, 0, result)
                lines = out.read("today.txt").split(b"\r\n")
                heading = lines.index(b"@X0EOf local interest....@X0B")
                # at least one month entry after the 7 header lines, then the
                # blank line and the heading, local entries, and the trailer
                self.assertGreater(heading, 8)
                self.assertEqual(lines[heading - 1], b" ")
                self.assertGreater(len(lines) - heading, 5)
                self.assertEqual(lines[-4:], [b" ", b" ", b"RUNBBS", b""])
            day += datetime.timedelta(days=1)


class BulletinScreenTest(unittest.TestCase):

    def assert_blank_yellow_on_blue_screen(self, term):
        self.assertEqual(term.rows(), [""] * 25, term.dump())
        for row in range(1, 26):
            for column in range(1, 81):
                self.assertTrue(term.is_yellow_on_blue(row, column),
                                f"cell {row},{column}: {term.colours(row, column)}")

    def test_normal_run_leaves_a_cleared_yellow_on_blue_screen_and_writes_no_text(self):
        folder = fixture(self)
        term = screen.terminal(self, ["--date=2024-03-05", "today.txt", "door", "/n"], cwd=folder.path)
        self.assertEqual(term.wait_exit(), 0)
        self.assert_blank_yellow_on_blue_screen(term)
        # Only control sequences, no text at all.
        self.assertEqual(screen.strip_control_sequences(bytes(term.raw)), b"")
        self.assertIn(b"\x1b[2J", term.raw)
        # The attributes are reset after the last output, for the shell.
        self.assertIn(screen.sgr_sequences(bytes(term.raw))[-1], (b"", b"0"))
        self.assertEqual(folder.read("today.txt"), crlf(*EXPECTED_TUESDAY))

    def test_usage_message_on_row_one_in_yellow_on_blue(self):
        cases = [("no arguments", []), ("blanks only", ["   "]),
                 ("empty and blank arguments", ["", "  "]), ("after --", ["--"]),
                 ("after a date option", ["--date=2024-03-05"])]
        for name, args in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                term = screen.terminal(self, args, cwd=folder.path)
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(term.rows(), [USAGE] + [""] * 24, term.dump())
                for column in (1, 14, len(USAGE), 80):
                    self.assertTrue(term.is_yellow_on_blue(1, column), term.colours(1, column))
                self.assertTrue(term.is_yellow_on_blue(25, 80))
                self.assertEqual(term.cursor(), (2, 1))
                self.assertEqual(folder.listing(), [])

    def test_no_color_keeps_clearing_but_sets_no_colours(self):
        folder = screen.TempFolder(self)
        term = screen.terminal(self, [], cwd=folder.path, no_color="1")
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(term.row(1), USAGE)
        self.assertIn(b"\x1b[2J", term.raw)
        for params in screen.sgr_sequences(bytes(term.raw)):
            self.assertIn(params, (b"", b"0"), term.raw)
        self.assertEqual(term.colours(1, 1), ("default", "default", False))


class OptionsTest(unittest.TestCase):

    def test_bad_options_are_refused_with_status_2(self):
        cases = ["--date=2024-02-30", "--date=2023-02-29", "--date=0000-01-01", "--date=2024-3-05",
                 "--date=2024-03-5", "--date=", "--date=24-03-05", "--bogus"]
        for option in cases:
            with self.subTest(option):
                folder = fixture(self)
                before = folder.listing()
                result = screen.run_piped([option, "today.txt", "runbbs"], folder.path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertNotEqual(result.stderr.strip(), b"")
                self.assertEqual(folder.listing(), before)

    def test_bad_option_error_ends_with_the_try_line(self):
        cases = [("--date=2024-02-30", b"anscbbs: invalid date '2024-02-30': expected YYYY-MM-DD, "
                  b"today, tomorrow, yesterday, +N or -N days, a real day of the years 0001 to "
                  b"9999"),
                 ("--bogus", b"anscbbs: unknown option '--bogus'"),
                 ("-x", b"anscbbs: unknown option '-x'")]
        for option, message in cases:
            with self.subTest(option):
                folder = screen.TempFolder(self)
                result = screen.run_piped([option, "today.txt", "runbbs"], folder.path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr, message + b"\n"
                                 b"Try 'anscbbs --help' for more information.\n")
                self.assertEqual(folder.listing(), [])

    def test_help_and_version(self):
        folder = screen.TempFolder(self)
        result = screen.run_piped(["--help"], folder.path)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(USAGE.encode() + b"\n"), result.stdout)
        self.assertNotIn(b"\x1b", result.stdout)
        self.assertEqual(screen.run_piped(["-h"], folder.path).stdout, result.stdout)
        result = screen.run_piped(["--version"], folder.path)
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.decode().splitlines()
        self.assertEqual(lines[0], "anscbbs (ANNIVERSCOPE) 1.41b")
        self.assertRegex(lines[1], r"^Copyright \(C\) 20\d\d ")
        self.assertIn("MIT", lines[2])
        self.assertIn("NO WARRANTY", result.stdout.decode())
        self.assertEqual(screen.run_piped(["-V"], folder.path).stdout, result.stdout)
        self.assertEqual(folder.listing(), [])

    def test_double_dash_ends_the_options(self):
        # After "--" a date option is the output path, and "=" is refused in a name.
        folder = fixture(self)
        result = screen.run_piped(["--", "--date=2024-03-05", "x"], folder.path)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout.decode(), r"\A\nBad file name in line No line number in "
                         r"module ANSCMAIN at address [0-9A-F]{4}:[0-9A-F]{4}\n\Z")


class BulletinPipedTest(unittest.TestCase):

    def test_usage_message_through_a_pipe_has_no_control_sequences(self):
        for args in ([], ["   "]):
            with self.subTest(args=args):
                folder = screen.TempFolder(self)
                result = screen.run_piped(args, folder.path)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, USAGE.encode() + b"\n")
                self.assertNotIn(b"\x1b", result.stdout + result.stderr)
                self.assertEqual(folder.listing(), [])

    def test_normal_run_through_a_pipe_writes_nothing(self):
        folder = fixture(self)
        result = screen.run_piped(["--date=2024-03-05", "today.txt", "door", "/n"], folder.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, b"")
        self.assertNotIn(b"\x1b", result.stderr)
        self.assertEqual(folder.read("today.txt"), crlf(*EXPECTED_TUESDAY))


if __name__ == "__main__":
    unittest.main()
