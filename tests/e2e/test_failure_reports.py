"""The two failure reports end to end: the general failure report for a
bulletin path that cannot be written, and the data-file failure report for a
missing occasion file; on a terminal, with pipes, and the key that ends the
wait."""

import os
import re
import subprocess
import time
import unittest

import screen
from screen import crlf

LOCATION = r"[0-9A-F]{4}:[0-9A-F]{4}"
HIT_ANY_KEY = "Hit any key to return to system"
PRESS_ANY_KEY = "Press any key..."
DATE = "--date=2024-03-05"          # a Tuesday in March: the month file is Mar.dat
HEADER = crlf(*screen.bulletin_header("Tuesday Mar 05, 2024"))

# The keys that end a wait: a letter, a cursor key and function keys in
# their xterm and VT220 forms.
ENDING_KEYS = [("letter", "x"), ("arrow", screen.KEY["up"]),
               ("function key F5", screen.KEY["f5"]), ("function key F1", screen.KEY["f1"])]


def report_line(text):
    return re.compile(re.escape(text) + " in line No line number in module ANSCMAIN at address "
                      + f"({LOCATION})")


def wrapped(args):
    """A shell script that records the terminal settings, runs the program
    with the arguments, records its exit status and the settings again, and
    then reports what the program left unread in the terminal's input."""
    quoted = " ".join("'" + a.replace("'", "'\\''") + "'" for a in args)
    return (f'stty -g; "$ANSCBBS" {quoted}; echo "RC=$?"; stty -g; '
            f'{screen.LEFTOVER_PROBE}')


class ShellRun:
    """Checks common to every wrapped run, once it has ended."""

    def __init__(self, test, term):
        self.test, self.term = test, term
        self.raw = bytes(term.raw)

    def exit_status(self):
        m = re.search(rb"RC=(\d+)", self.raw)
        self.test.assertIsNotNone(m, self.term.dump())
        return int(m.group(1))

    def assert_settings_restored(self):
        settings = screen.stty_lines(self.raw)
        self.test.assertEqual(len(settings), 2, self.raw)
        self.test.assertEqual(settings[0], settings[1])

    def assert_nothing_left_unread(self):
        self.test.assertEqual(screen.leftover(self.raw), b"", self.term.dump())

    def after(self, text):
        """What the program wrote after the text, control sequences taken out."""
        start = self.raw.rindex(text.encode()) + len(text)
        end = self.raw.index(b"RC=", start)
        return screen.strip_control_sequences(self.raw[start:end])


class LeftoverProbeTest(unittest.TestCase):
    """The probe must see keys that nobody read, or its silence means nothing."""

    def test_probe_reports_unread_keys(self):
        term = screen.shell(self, "sleep 0.5; " + screen.LEFTOVER_PROBE)
        term.send("a" + screen.KEY["f5"])
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(screen.leftover(bytes(term.raw)), b"a\x1b[15~")


class GeneralFailureReportTerminalTest(unittest.TestCase):

    def run_failure(self, folder, args, text, key):
        term = screen.shell(self, wrapped(args), cwd=folder.path)
        term.wait_for(HIT_ANY_KEY)
        term.settle()
        # The report starts with a line end, so its line is on row 2; the
        # prompt follows after one more line end.
        self.assertEqual(term.row(1), "", term.dump())
        self.assertRegex(term.row(2), "^" + report_line(text).pattern + "$")
        self.assertEqual(term.row(3), "")
        self.assertEqual(term.row(4), HIT_ANY_KEY)
        self.assertEqual(term.rows()[4:], [""] * 21)
        self.assertEqual(term.cursor(), (4, len(HIT_ANY_KEY) + 1))
        for row, column in [(2, 1), (2, 40), (4, 1), (4, len(HIT_ANY_KEY)), (25, 80)]:
            self.assertTrue(term.is_yellow_on_blue(row, column), term.colours(row, column))
        # The typeahead is discarded after a short pause; press the key after it.
        time.sleep(0.5)
        self.assertNotIn(b"RC=", term.raw, "the program did not wait for a key")
        term.send(key)
        term.wait_for("LEFTOVER<")
        self.assertEqual(term.wait_exit(), 0)
        run = ShellRun(self, term)
        self.assertEqual(run.exit_status(), 1)
        run.assert_settings_restored()
        run.assert_nothing_left_unread()
        # The key is not shown: only the final line end follows the prompt.
        self.assertEqual(run.after(HIT_ANY_KEY), b"\r\n")
        return term

    def test_missing_directory_ended_by_each_kind_of_key(self):
        for name, key in ENDING_KEYS:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                self.run_failure(folder, [DATE, "nodir/today.txt", "runbbs"], "Path not found", key)
                self.assertEqual(folder.listing(), [])

    def test_directory_as_output_path(self):
        folder = screen.TempFolder(self)
        os.mkdir(os.path.join(folder.path, "outdir"))
        self.run_failure(folder, [DATE, "outdir", "runbbs"], "Path/File access error", "q")
        self.assertEqual(folder.listing(), ["outdir"])
        self.assertEqual(os.listdir(os.path.join(folder.path, "outdir")), [])

    def test_no_prompt_unless_input_and_output_are_both_the_terminal(self):
        cases = [("output piped", '"$ANSCBBS" --date=2024-03-05 nodir/x.txt r | cat; echo "RC=${PIPESTATUS[0]}"'),
                 ("input from a file", '"$ANSCBBS" --date=2024-03-05 nodir/x.txt r </dev/null; echo "RC=$?"')]
        for name, script in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                term = screen.shell(self, script, cwd=folder.path)
                term.wait_for("RC=", timeout=3)
                self.assertEqual(term.wait_exit(), 0)
                self.assertIsNotNone(term.find("Path not found in line No line number"), term.dump())
                self.assertIsNone(term.find("Hit any key"), term.dump())
                self.assertEqual(ShellRun(self, term).exit_status(), 1)


class GeneralFailureReportPipedTest(unittest.TestCase):

    def run_open_stdin(self, args, cwd):
        """The program with stdin a pipe that stays open: a wait would hang."""
        read_end, write_end = os.pipe()
        try:
            with os.fdopen(read_end, "rb") as stdin:
                return screen.run_piped(args, cwd, stdin=stdin, timeout=5)
        finally:
            os.close(write_end)

    def test_report_line_on_stdout_without_prompt_or_wait(self):
        cases = [
            ("missing directory", lambda f: "nodir/today.txt", "Path not found"),
            ("directory", lambda f: os.mkdir(os.path.join(f, "outdir")) or "outdir",
             "Path/File access error"),
            ("full disk", lambda f: "/dev/full", "Disk full"),
            ("asterisk", lambda f: "a*b.txt", "Bad file name"),
            ("question mark", lambda f: "a?b.txt", "Bad file name"),
            ("plus sign", lambda f: "a+b.txt", "Bad file name"),
        ]
        for name, make_path, text in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                path = make_path(folder.path)
                before = folder.listing()
                result = self.run_open_stdin([DATE, path, "runbbs"], folder.path)
                self.assertEqual(result.returncode, 1)
                self.assertRegex(result.stdout.decode("latin-1"),
                                 r"\A\n" + report_line(text).pattern + r"\n\Z")
                self.assertNotIn(b"Hit any key", result.stdout)
                self.assertNotIn(b"\x1b", result.stdout)
                self.assertEqual(folder.listing(), before)

    def test_location_is_the_same_on_every_run(self):
        folder = screen.TempFolder(self)
        locations = set()
        for _ in range(2):
            result = self.run_open_stdin([DATE, "nodir/today.txt", "runbbs"], folder.path)
            locations.add(report_line("Path not found").search(result.stdout.decode()).group(1))
        term = screen.terminal(self, [DATE, "nodir/today.txt", "runbbs"], cwd=folder.path)
        term.wait_for(HIT_ANY_KEY)
        locations.add(report_line("Path not found").search(term.row(2)).group(1))
        self.assertEqual(len(locations), 1, locations)


class DataFileReportTerminalTest(unittest.TestCase):

    def run_report(self, folder, name, key):
        term = screen.shell(self, wrapped([DATE, "today.txt", "runbbs"]), cwd=folder.path)
        term.wait_for(PRESS_ANY_KEY)
        term.settle()
        self.assertEqual(term.row(1), f"Data file: {name} missing.", term.dump())
        self.assertEqual(term.rows()[1:22], [""] * 21)
        self.assertEqual(term.row(23), " " * 29 + PRESS_ANY_KEY)
        self.assertEqual(term.rows()[23:], ["", ""])
        self.assertEqual(term.cursor(), (24, 1))
        for row, column in [(1, 1), (1, 20), (2, 1), (23, 1), (23, 30), (23, 45), (24, 1)]:
            self.assertTrue(term.is_yellow_on_blue(row, column), term.colours(row, column))
        self.assertNotIn(b"RC=", term.raw, "the program did not wait for a key")
        time.sleep(0.2)
        term.send(key)
        term.wait_for("LEFTOVER<")
        self.assertEqual(term.wait_exit(), 0)
        run = ShellRun(self, term)
        self.assertEqual(run.exit_status(), 1)
        run.assert_settings_restored()
        run.assert_nothing_left_unread()
        self.assertEqual(run.after(PRESS_ANY_KEY), b"\r\n")

    def test_missing_month_file_ended_by_each_kind_of_key(self):
        for name, key in ENDING_KEYS[:3]:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("local.dat", crlf("B0305     Local"))
                self.run_report(folder, "Mar.dat", key)
                self.assertEqual(folder.read("today.txt"), HEADER)

    def test_missing_local_file_keeps_header_and_month_entries(self):
        folder = screen.TempFolder(self)
        folder.write("Mar.dat", crlf("B03051985 Uncle Tobiah!", "B0306     Tomorrow",
                                     "S0305     Founders' day!"))
        self.run_report(folder, "local.dat", "x")
        self.assertEqual(folder.read("today.txt"), HEADER + crlf(
            "@X0B Born @X0C1985:@X0B Uncle Tobiah!", "@X0B           Founders' day!"))


class DataFileReportPipedTest(unittest.TestCase):

    def test_three_lines_and_no_wait_at_end_of_input(self):
        cases = [("month file missing", {}, "Mar.dat", HEADER),
                 ("local file missing", {"Mar.dat": crlf("S0305     Founders' day!")}, "local.dat",
                  HEADER + crlf("@X0B           Founders' day!"))]
        for name, files, shown, bulletin in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                for file_name, data in files.items():
                    folder.write(file_name, data)
                with open(os.devnull, "rb") as stdin:
                    result = screen.run_piped([DATE, "today.txt", "runbbs"], folder.path,
                                              stdin=stdin, timeout=3)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout,
                                 f"Data file: {shown} missing.\n\n{PRESS_ANY_KEY}\n".encode())
                self.assertEqual(folder.read("today.txt"), bulletin)

    def test_wait_takes_one_byte_of_piped_input(self):
        folder = screen.TempFolder(self)
        process = subprocess.Popen([screen.BINARY, DATE, "today.txt", "runbbs"], cwd=folder.path,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        time.sleep(0.5)
        self.assertIsNone(process.poll(), "the report did not wait for its input")
        process.stdin.write(b"q")
        process.stdin.flush()
        process.wait(timeout=3)
        out = process.stdout.read()
        process.stdin.close()
        process.stdout.close()
        self.assertEqual(process.returncode, 1)
        self.assertEqual(out, f"Data file: Mar.dat missing.\n\n{PRESS_ANY_KEY}\n".encode())


if __name__ == "__main__":
    unittest.main()
