"""A standard input that gives no keys: closed, opened for writing only (a
file, or the terminal itself), or a terminal left in non-blocking mode by an
earlier program. The data-file failure report stays the one report of its
run, and ADD mode adds nothing it was not given; neither fails on the read."""

import re
import unittest

import screen
from screen import crlf

DATE = "--date=2024-03-05"  # a Tuesday in March: the month file is Mar.dat
REPORT = b"Data file: Mar.dat missing.\r\n\r\nPress any key...\r\n"
GENERAL_REPORT = b" in line No line number in module ANSCMAIN at address "
OLD_LOCAL = crlf("B0101     Old")

# Redirections of standard input, and whether keys can still come through it.
SET_NON_BLOCKING = ("/usr/bin/python3 -c 'import fcntl, os; "
                    "fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)'")
INPUTS = [
    ("closed", "", "<&-", False),
    ("a file opened write-only", "", "0>written.txt", False),
    ("the terminal opened write-only", "", "0>/dev/tty", False),
    ("a terminal left non-blocking", SET_NON_BLOCKING + "; ", "", True),
]


def run(test, folder, args, prefix, redirection):
    term = screen.shell(test, f'{prefix}{screen.SHELL_COMMAND} {args} {redirection}; '
                        'echo "RC <$?>"', cwd=folder.path)
    return term


def exit_status(test, term):
    m = re.search(rb"RC <(\d+)>", bytes(term.raw))
    test.assertIsNotNone(m, term.dump())
    return int(m.group(1))


class DataFileReportTest(unittest.TestCase):

    def test_one_report_and_a_wait_only_where_a_key_can_come(self):
        for name, prefix, redirection, keys_come in INPUTS:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                term = run(self, folder, f"{DATE} today.txt runbbs", prefix, redirection)
                term.wait_for("Press any key...")
                if keys_come:
                    term.settle()
                    self.assertNotIn(b"RC <", bytes(term.raw), "the report did not wait")
                    term.send("x")
                term.wait_for("RC <")
                self.assertEqual(term.wait_exit(), 0)
                shown = screen.strip_control_sequences(bytes(term.raw))
                self.assertEqual(shown.count(REPORT), 1, shown)
                self.assertNotIn(GENERAL_REPORT, shown)
                self.assertEqual(exit_status(self, term), 1)


class AddModeTest(unittest.TestCase):

    def test_nothing_added_from_an_input_that_gives_no_keys(self):
        # Closed and write-only files are input that is not a terminal, with
        # nothing in it: an empty entry. The terminal opened write-only is
        # the end of the terminal's input while the line is edited.
        expected_status = {"closed": 0, "a file opened write-only": 0,
                           "the terminal opened write-only": 1}
        for name, prefix, redirection, keys_come in INPUTS:
            if keys_come:
                continue
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("local.dat", OLD_LOCAL)
                term = run(self, folder, "add", prefix, redirection)
                term.wait_for("RC <")
                self.assertEqual(term.wait_exit(), 0)
                shown = screen.strip_control_sequences(bytes(term.raw))
                self.assertNotIn(GENERAL_REPORT, shown)
                self.assertNotIn(b"Date has been added", shown)
                self.assertEqual(exit_status(self, term), expected_status[name])
                self.assertEqual(folder.read("local.dat"), OLD_LOCAL)

    def test_line_typed_on_a_non_blocking_terminal_is_added(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", OLD_LOCAL)
        term = run(self, folder, "add", SET_NON_BLOCKING + "; ", "")
        term.wait_for("LMMDDYYYYZ<Message>")
        term.settle()
        term.type_keys("B0305     Ann", "left", "enter")
        term.wait_for("RC <")
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(exit_status(self, term), 0, term.dump())
        self.assertEqual(folder.read("local.dat"), OLD_LOCAL + crlf("B0305     Ann"))
        self.assertIsNotNone(term.find("Date has been added to LOCAL.DAT file."))


if __name__ == "__main__":
    unittest.main()
