"""The two failure reports end to end: the general failure report for a
bulletin path that cannot be written, and the data-file failure report for a
missing occasion file; on a terminal, with pipes, and the key that ends the
wait."""

import os
import re
import signal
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
    return (f'stty -g; {screen.SHELL_COMMAND} {quoted}; echo "RC=$?"; stty -g; '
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


def run_key_cases(test, cases, check_waiting, prompt, pause):
    """Runs several wrapped programs side by side to save time. cases: (name,
    terminal, key). Each terminal is checked while it waits, gets its key after
    the pause, and is then checked after its end."""
    for name, term, key in cases:
        with test.subTest(name, phase="waiting"):
            term.wait_for(prompt)
            term.settle()
            check_waiting(term)
    time.sleep(pause)
    for name, term, key in cases:
        with test.subTest(name, phase="key"):
            test.assertNotIn(b"RC=", term.raw, "the program did not wait for a key")
            term.wait_for_key_wait()
            term.send(key)
    for name, term, key in cases:
        with test.subTest(name, phase="ended"):
            term.wait_for("LEFTOVER<")
            test.assertEqual(term.wait_exit(), 0)
            run = ShellRun(test, term)
            test.assertEqual(run.exit_status(), 1)
            run.assert_settings_restored()
            run.assert_nothing_left_unread()
            # The key is not shown: only the line end of the prompt follows
            # it, then the reason on standard error, the same terminal.
            test.assertRegex(run.after(prompt), rb"\A\r\nanscbbs: [^\r\n]+\r\n\Z")


class LeftoverProbeTest(unittest.TestCase):
    """The probe must see keys that nobody read, or its silence means nothing."""

    def test_probe_reports_unread_keys(self):
        term = screen.shell(self, "sleep 0.3; " + screen.LEFTOVER_PROBE)
        term.send("a" + screen.KEY["f5"])
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(screen.leftover(bytes(term.raw)), b"a\x1b[15~")


class GeneralFailureReportTerminalTest(unittest.TestCase):

    def check_waiting(self, term, text):
        # The report starts with a line end, so its line starts on row 2; a
        # piece of it that does not fit in the rest of a row starts the next
        # row (test_console_pieces); the prompt follows after one more line end.
        line = re.compile(report_line(text).pattern.encode())
        text_only = screen.strip_control_sequences(bytes(term.raw))
        self.assertRegex(text_only, rb"\r\n" + line.pattern.replace(b" ", b" (?:\r\n)?")
                         + rb"\r\n\r\n" + HIT_ANY_KEY.encode() + rb"\Z")
        location = line.search(text_only.replace(b"\r\n", b"")).group(1).decode()
        words = [" in ", "line ", "No line number in ", "module ", "ANSCMAIN", " at address "]
        pieces = ([text + "".join(words)] if text == "Path not found" else [text] + words)
        report_rows = screen.placed_pieces(pieces + [location])
        self.assertEqual(term.row(1), "", term.dump())
        self.assertEqual([term.row(2 + n) for n in range(len(report_rows))],
                         [row.rstrip() for row in report_rows], term.dump())
        prompt_row = 2 + len(report_rows) + 1
        self.assertEqual(term.row(prompt_row - 1), "")
        self.assertEqual(term.row(prompt_row), HIT_ANY_KEY)
        self.assertEqual(term.rows()[prompt_row:], [""] * (25 - prompt_row))
        self.assertEqual(term.cursor(), (prompt_row, len(HIT_ANY_KEY) + 1))
        for row, column in [(2, 1), (2, 40), (prompt_row, 1), (prompt_row, len(HIT_ANY_KEY)),
                            (25, 80)]:
            self.assertTrue(term.is_yellow_on_blue(row, column), term.colours(row, column))

    def test_report_on_screen_ended_by_each_kind_of_key(self):
        cases, folders = [], []
        for name, key in ENDING_KEYS:
            folder = screen.TempFolder(self)
            term = screen.shell(self, wrapped([DATE, "nodir/today.txt", "runbbs"]), cwd=folder.path)
            cases.append((f"missing directory, {name}", term, key))
            folders.append((folder, []))
        folder = screen.TempFolder(self)
        os.mkdir(os.path.join(folder.path, "outdir"))
        term = screen.shell(self, wrapped([DATE, "outdir", "runbbs"]), cwd=folder.path)
        cases.append(("directory as output path", term, "q"))
        folders.append((folder, ["outdir"]))
        texts = ["Path not found"] * len(ENDING_KEYS) + ["Path/File access error"]
        text_of = {id(term): text for (_, term, _), text in zip(cases, texts)}
        # Keys typed ahead are discarded after a short pause: press the key after it.
        run_key_cases(self, cases, lambda term: self.check_waiting(term, text_of[id(term)]),
                      HIT_ANY_KEY, pause=0.6)
        for folder, listing in folders:
            self.assertEqual(folder.listing(), listing)
        self.assertEqual(os.listdir(os.path.join(folders[-1][0].path, "outdir")), [])

    def test_no_prompt_unless_input_and_output_are_both_the_terminal(self):
        run = f"{screen.SHELL_COMMAND} --date=2024-03-05 nodir/x.txt r"
        cases = [("output piped", f'{run} | cat; echo "RC=${{PIPESTATUS[0]}}"'),
                 ("input from a file", f'{run} </dev/null; echo "RC=$?"')]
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

    def check_waiting(self, term, name):
        self.assertEqual(term.row(1), f"Data file: {name} missing.", term.dump())
        self.assertEqual(term.rows()[1:22], [""] * 21)
        self.assertEqual(term.row(23), " " * 29 + PRESS_ANY_KEY)
        self.assertEqual(term.rows()[23:], ["", ""])
        self.assertEqual(term.cursor(), (24, 1))
        for row, column in [(1, 1), (1, 20), (2, 1), (23, 1), (23, 30), (23, 45), (24, 1)]:
            self.assertTrue(term.is_yellow_on_blue(row, column), term.colours(row, column))

    def test_report_on_screen_ended_by_each_kind_of_key(self):
        month_entries = crlf("B03051985 Uncle Tobiah!", "B0306     Tomorrow",
                             "S0305     Founders' day!")
        cases, checks = [], []
        for name, key in ENDING_KEYS:
            # No month file: the bulletin holds the header only.
            folder = screen.TempFolder(self)
            folder.write("local.dat", crlf("B0305     Local"))
            term = screen.shell(self, wrapped([DATE, "today.txt", "runbbs"]), cwd=folder.path)
            cases.append((f"month file missing, {name}", term, key))
            checks.append((term, folder, "Mar.dat", HEADER))
        # No local file: the header and the month file's entries, no trailer.
        folder = screen.TempFolder(self)
        folder.write("Mar.dat", month_entries)
        term = screen.shell(self, wrapped([DATE, "today.txt", "runbbs"]), cwd=folder.path)
        cases.append(("local file missing", term, "x"))
        checks.append((term, folder, "local.dat", HEADER + crlf(
            "@X0B Born @X0C1985:@X0B Uncle Tobiah!", "@X0B           Founders' day!")))
        name_of = {id(term): name for term, _, name, _ in checks}
        run_key_cases(self, cases, lambda term: self.check_waiting(term, name_of[id(term)]),
                      PRESS_ANY_KEY, pause=0.2)
        for term, folder, name, bulletin in checks:
            with self.subTest(name, phase="bulletin"):
                self.assertEqual(folder.read("today.txt"), bulletin)


    def test_prompt_on_second_to_last_row_of_a_short_terminal(self):
        folder = screen.TempFolder(self)
        term = screen.terminal(self, [DATE, "today.txt", "runbbs"], cwd=folder.path, rows=20)
        term.wait_for(PRESS_ANY_KEY)
        term.settle()
        self.assertEqual(term.row(1), "Data file: Mar.dat missing.", term.dump())
        self.assertEqual(term.rows()[1:18], [""] * 17)
        self.assertEqual(term.row(19), " " * 29 + PRESS_ANY_KEY)
        self.assertEqual(term.cursor(), (20, 1))
        term.wait_for_key_wait()
        term.send("x")
        self.assertEqual(term.wait_exit(), 1)
        # Only the reason on standard error, below the report, scrolls it up
        # by the rows the reason takes.
        reason = ("anscbbs: cannot open Mar.dat in " + os.path.realpath(folder.path)
                  + ": No such file or directory")
        reason_rows = -(-len(reason) // 80)
        self.assertEqual(term.row(19 - reason_rows), " " * 29 + PRESS_ANY_KEY, term.dump())
        self.assertEqual("".join(term.row_full(r) for r in range(20 - reason_rows, 20)).rstrip(),
                         reason)
        self.assertEqual(term.cursor(), (20, 1))


class SignalTest(unittest.TestCase):

    def test_terminal_settings_restored_when_a_wait_is_ended_by_a_signal(self):
        waits = [("general report", [DATE, "nodir/today.txt", "runbbs"], HIT_ANY_KEY),
                 ("data-file report", [DATE, "today.txt", "runbbs"], PRESS_ANY_KEY),
                 ("line input", ["add"], "LMMDDYYYYZ<Message>")]
        runs = []
        for wait, args, prompt in waits:
            for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
                folder = screen.TempFolder(self)
                term = screen.shell(self, wrapped(args), cwd=folder.path)
                runs.append((f"{wait}, {sig.name}", term, prompt, sig))
        for name, term, prompt, sig in runs:
            with self.subTest(name):
                term.wait_for(prompt)
        screen.settle_all([run[1] for run in runs])
        for name, term, prompt, sig in runs:
            with self.subTest(name):
                programs = screen.child_processes(term.child.pid)
                self.assertEqual(len(programs), 1, programs)
                os.kill(programs[0], sig)
        for name, term, prompt, sig in runs:
            with self.subTest(name):
                term.wait_for("LEFTOVER<")
                self.assertEqual(term.wait_exit(), 0)
                run = ShellRun(self, term)
                self.assertNotEqual(run.exit_status(), 0)
                run.assert_settings_restored()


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

    def test_wait_takes_one_byte_of_piped_input_only_when_the_prompt_shows(self):
        # The input is a file that the shell keeps open: what the program did
        # not read, cat prints after it.
        cases = [("prompt on the terminal", "", "REST"),
                 ("output to a log", "> log.txt", "qREST")]
        report = f"Data file: Mar.dat missing.\n\n{PRESS_ANY_KEY}\n".encode()
        for name, redirection, left in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("input.txt", b"qREST")
                term = screen.shell(
                    self, f'{{ {screen.SHELL_COMMAND} {DATE} today.txt runbbs {redirection}; '
                          f'echo "RC <$?>"; echo "LEFT <$(cat)>"; }} < input.txt',
                    cwd=folder.path)
                self.assertEqual(term.wait_exit(), 0)
                raw = bytes(term.raw)
                self.assertEqual(re.search(rb"RC <(\d+)>", raw).group(1), b"1", raw)
                self.assertEqual(re.search(rb"LEFT <([^>]*)>", raw).group(1).decode(), left)
                if redirection:
                    self.assertEqual(folder.read("log.txt"), report)
                else:
                    shown = screen.strip_control_sequences(raw)
                    self.assertEqual(shown.count(report.replace(b"\n", b"\r\n")), 1, raw)
                self.assertEqual(folder.read("today.txt"), HEADER)

    def test_output_to_a_log_ends_without_waiting_for_the_keyboard(self):
        # The keyboard is the terminal, but the prompt goes to the log, where
        # no one sees it: no key is pressed, and the run ends all the same.
        folder = screen.TempFolder(self)
        term = screen.shell(self, f'{screen.SHELL_COMMAND} {DATE} today.txt runbbs > log.txt; '
                                  f'echo "RC <$?>"', cwd=folder.path)
        term.wait_for("RC <1>")
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(folder.read("log.txt"),
                         f"Data file: Mar.dat missing.\n\n{PRESS_ANY_KEY}\n".encode())

if __name__ == "__main__":
    unittest.main()
