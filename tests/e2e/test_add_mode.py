"""ADD mode end to end: the help screen, the line editor on a real terminal,
the append to local.dat, Ctrl-C, piped input, and a bulletin run that finds
the added line."""

import os
import re
import subprocess
import tempfile
import time
import unittest

import screen
from screen import crlf

HELP = [
    "To add a birthday, begin the line with a B.",
    "To add a special occasion, begin the line with an S.",
    "",
    "The line MUST be in this format to work:",
    "",
    "LMMDD<YYYY><Z>Name or message",
    "",
    "Where...",
    "   L = B for birthday or S for special occasion.",
    "   MM = 2-digit month code. (01 = January, 12 = December)",
    "   DD = 2-digit day of month.",
    "   YYYY = 4-digit year entry (optional).",
    "   Z = optional day of week entry, (1=Sunday, 7=Saturday) or",
    "       put a C in this space for a continuation of message from",
    "       the previous entry.",
    "",
    "Examples:",
    "B01091985 Uncle Tobiah!",
    "S1103     Brin and Ysolde's anniversary!",
    "",
    "Enter your data line:",
    "LMMDDYYYYZ<Message>",
]
CONFIRMATION = "Date has been added to LOCAL.DAT file."
HIT_ANY_KEY = "Hit any key to return to system"
ANN = "B0305     Ann"

# 255 characters: an occasion line with a long text that is different in
# every column, so that a misplaced piece shows.
LONG_TEXT = "B0305     " + "".join(f"{i:03d}-" for i in range(10, 80))[:245]
assert len(LONG_TEXT) == 255


def start_add(test, folder, args=("add",), settle=True):
    term = screen.terminal(test, list(args), cwd=folder.path)
    term.wait_for(HELP[-1])
    if settle:
        term.settle()
        term.wait_for_key_wait()
    return term


def check_errors(line):
    """The error messages `anscbbs --check` gives for a file of the one line."""
    with tempfile.TemporaryDirectory(prefix="anscbbs-e2e-") as folder:
        screen.write_file(folder, "one.dat", line.encode("latin-1") + b"\r\n")
        result = screen.run_piped(["--check", "one.dat"], folder)
    return re.findall(r"^one\.dat:1: (?!warning: )(.*)$", result.stdout.decode("latin-1"), re.M)


def bells(term):
    return term.raw.count(b"\x07")


class HelpScreenTest(unittest.TestCase):

    def test_help_screen_then_empty_line_changes_nothing(self):
        for word in ("add", "ADD", "Add"):
            with self.subTest(word):
                folder = screen.TempFolder(self)
                term = start_add(self, folder, [word])
                self.assertEqual(term.rows(), HELP + ["", "", ""], term.dump())
                self.assertEqual(term.cursor(), (23, 1))
                for row in range(1, 26):
                    for column in (1, 2, 40, 80):
                        self.assertTrue(term.is_yellow_on_blue(row, column),
                                        f"{row},{column}: {term.colours(row, column)}")
                term.type_keys("enter")
                self.assertEqual(term.wait_exit(), 0)
                # The empty input line and one empty line; no message.
                self.assertEqual(term.rows(), HELP + ["", "", ""], term.dump())
                self.assertEqual(term.cursor(), (25, 1))
                self.assertEqual(folder.listing(), [])

    def test_add_followed_by_more_is_a_bulletin_run(self):
        # The output path is "add" and the BBS command what follows the blank.
        for name, args, command in [("a word", ["add", "x"], "X"),
                                    ("a blank only", ["add", ""], "")]:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("Mar.dat", b"")
                folder.write("local.dat", b"")
                result = screen.run_piped(["--date=2024-03-05", *args], folder.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(folder.read("add"), crlf(
                    *screen.bulletin_header("Tuesday Mar 05, 2024"), " ", " ", command))
                self.assertEqual(folder.read("local.dat"), b"")


class LineEditorTest(unittest.TestCase):

    # keys typed, the line then shown and stored, the cursor's place in it
    # (0 = on the first character), and the bells sounded.
    CASES = [
        ("overtype", ["B0305     Xnn", "left", "left", "left", "Ann"], ANN, 13, 0),
        ("insert", ["B0305Ann", "left", "left", "left", "ins", "     "], ANN, 10, 0),
        ("home, del", ["X0305     Ann", "home", "del", "ins", "B"], ANN, 1, 0),
        ("backspace at the end", ["B0305     Annxy", "backspace", "backspace"], ANN, 13, 0),
        ("backspace inside", ["B0305     Axnn", "left", "left", "backspace"], ANN, 11, 0),
        ("esc erases the line", ["garbage", "esc", ANN], ANN, 13, 0),
        ("ctrl-end erases to the end", ["B0305     Ann and more"] + ["left"] * 9 + ["ctrl-end"],
         ANN, 13, 0),
        ("tab overtyping at the end", ["B0305", "tab", "  Ann"], ANN, 13, 0),
        ("tab from a multiple of 8", ["B0305   ", "tab", "Ann"], "B0305" + " " * 11 + "Ann", 19, 0),
        ("tab overtyping inside", ["B0305xxxxxAnn", "home"] + ["right"] * 5 + ["tab", "  "],
         ANN, 10, 0),
        ("tab inserting", ["B0305Ann", "left", "left", "left", "ins", "tab", "  "], ANN, 10, 0),
        ("right at the end adds blanks", ["B0305"] + ["right"] * 5 + ["Ann"], ANN, 13, 0),
        ("ctrl-left", ["B0305     nn", "ctrl-left", "ins", "A"], ANN, 11, 0),
        ("ctrl-right", ["B0305 Ann", "home", "ctrl-right", "ins", "    "], ANN, 10, 0),
        ("end", ["B0305     An", "home", "end", "n"], ANN, 13, 0),
        ("keys without a meaning sound the bell", [ANN, "up", "down", "\x01", "f5"], ANN, 13, 4),
        ("lower case kept", ["b0305     ann example"], "b0305     ann example", 21, 0),
        ("blanks only", ["     "], "     ", 5, 0),
    ]

    def test_editing_keys(self):
        runs = []
        for name, keys, line, position, bell_count in self.CASES:
            folder = screen.TempFolder(self)
            runs.append((name, folder, start_add(self, folder, settle=False), keys, line, position,
                         bell_count))
        terminals = [run[2] for run in runs]
        for term in terminals:
            term.wait_for_key_wait()
        screen.settle_all(terminals)
        screen.type_keys_in_parallel([(run[2], run[3]) for run in runs])
        screen.settle_all(terminals)
        for name, folder, term, keys, line, position, bell_count in runs:
            with self.subTest(name):
                self.assertEqual(term.row(23), line.rstrip(), term.dump())
                self.assertEqual(term.row_full(23)[:len(line)], line)
                self.assertEqual(term.cursor(), (23, position + 1))
                self.assertEqual(bells(term), bell_count)
                term.type_keys("enter")
        for name, folder, term, keys, line, position, bell_count in runs:
            with self.subTest(name):
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(folder.read("local.dat"), line.encode() + b"\r\n")
                # Below the typed line: two empty lines, then the confirmation.
                confirmation = term.find(CONFIRMATION)
                self.assertIsNotNone(confirmation, term.dump())
                row = confirmation[0]
                self.assertEqual(confirmation[1], 1)
                self.assertEqual(term.row_full(row - 3)[:len(line)], line, term.dump())
                self.assertEqual(term.row(row - 3), line.rstrip())
                self.assertEqual([term.row(row - 2), term.row(row - 1)], ["", ""])
                self.assertEqual(term.row(row - 4), HELP[-1])
                # local.dat was not there: standard error, the same terminal, says so.
                self.assertEqual(term.row(row + 1), "anscbbs: created local.dat in "
                                 + os.path.realpath(folder.path))
                # Then why no bulletin will show the line, as --check says it.
                told = "".join(f"anscbbs: local.dat: the line added: {message}"
                               for message in check_errors(line))
                told_rows = -(-len(told) // screen.COLUMNS)
                self.assertEqual("".join(term.row_full(row + 2 + n) for n in range(told_rows))
                                 .rstrip(), told, term.dump())
                self.assertEqual(term.cursor(), (row + 2 + told_rows, 1))
                self.assertTrue(term.is_yellow_on_blue(row, 1))
                self.assertTrue(term.is_yellow_on_blue(row - 3, 1))

    def test_longest_line_wraps_over_four_rows_and_256th_character_is_refused(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder)
        term.send(LONG_TEXT)
        term.wait_for(LONG_TEXT[-15:])
        term.settle()
        # 80 + 80 + 80 + 15 characters: the screen scrolled by one row.
        self.assertEqual(term.row(1), HELP[1], term.dump())
        self.assertEqual(term.row(21), HELP[-1])
        shown = "".join(term.row_full(r) for r in (22, 23, 24)) + term.row(25)
        self.assertEqual(shown, LONG_TEXT, term.dump())
        self.assertEqual(term.cursor(), (25, 16))
        self.assertEqual(bells(term), 0)

        term.send("Z")
        term.wait_for_raw(b"\x07")
        term.settle()
        self.assertEqual(bells(term), 1)
        self.assertEqual("".join(term.row_full(r) for r in (22, 23, 24)) + term.row(25), LONG_TEXT)
        self.assertEqual(term.cursor(), (25, 16))

        # Editing at the start of a wrapped line redraws it in place.
        term.type_keys("home", "S")
        term.settle()
        edited = "S" + LONG_TEXT[1:]
        self.assertEqual("".join(term.row_full(r) for r in (22, 23, 24)) + term.row(25), edited,
                         term.dump())
        self.assertEqual(term.cursor(), (22, 2))
        term.type_keys("end")
        term.settle()
        self.assertEqual(term.cursor(), (25, 16))
        term.type_keys("enter")
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(folder.read("local.dat"), edited.encode() + b"\r\n")
        confirmation = term.find(CONFIRMATION)
        self.assertIsNotNone(confirmation, term.dump())
        row = confirmation[0]
        self.assertEqual([term.row(row - 2), term.row(row - 1)], ["", ""])
        self.assertEqual(term.row(row - 3), edited[240:])
        self.assertEqual(term.row_full(row - 4), edited[160:240])

    def test_line_of_exactly_the_screen_width(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder)
        text = LONG_TEXT[:80]
        term.send(text)
        term.wait_for(text[-10:])
        term.settle()
        # The cursor stands after the last character: at the start of the next row.
        self.assertEqual(term.row(23), text)
        self.assertEqual(term.cursor(), (24, 1))
        term.type_keys("backspace")
        term.settle()
        self.assertEqual(term.row(23), text[:79])
        self.assertEqual(term.cursor(), (23, 80))
        term.type_keys(text[79], "enter")
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(folder.read("local.dat"), text.encode() + b"\r\n")
        row = term.find(CONFIRMATION)[0]
        self.assertEqual(term.row(row - 3), text, term.dump())
        self.assertEqual([term.row(row - 2), term.row(row - 1)], ["", ""])

    def test_stored_after_an_end_of_file_mark_in_place_of_it(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", crlf("B0101     Old") + b"\x1a")
        term = start_add(self, folder)
        term.type_keys(ANN, "enter")
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(folder.read("local.dat"), crlf("B0101     Old", ANN))
        self.assertIsNotNone(term.find(CONFIRMATION))


class TerminalStateTest(unittest.TestCase):

    def run_wrapped(self, folder):
        term = screen.shell(self, f'stty -g; {screen.SHELL_COMMAND} add; echo "RC=$?"; stty -g; '
                                  f'{screen.LEFTOVER_PROBE}', cwd=folder.path)
        term.wait_for(HELP[-1])
        term.settle()
        term.wait_for_key_wait()
        return term

    def finish(self, term, status):
        term.wait_for("LEFTOVER<")
        self.assertEqual(term.wait_exit(), 0)
        raw = bytes(term.raw)
        self.assertEqual(int(re.search(rb"RC=(\d+)", raw).group(1)), status)
        settings = screen.stty_lines(raw)
        self.assertEqual(len(settings), 2, raw)
        self.assertEqual(settings[0], settings[1])
        self.assertEqual(screen.leftover(raw), b"")
        return raw

    def test_terminal_settings_restored_after_a_line_is_added(self):
        folder = screen.TempFolder(self)
        term = self.run_wrapped(folder)
        term.type_keys("B0305     Axx", "left", "left", "nn", "home", "end", "enter")
        term.wait_for(CONFIRMATION)
        self.finish(term, 0)
        self.assertEqual(folder.read("local.dat"), crlf(ANN))

    def test_ctrl_c_abandons_the_line(self):
        folder = screen.TempFolder(self)
        before = crlf("B0101     Old")
        folder.write("local.dat", before)
        term = self.run_wrapped(folder)
        term.type_keys("B0305 Ann", "ctrl-c")
        term.wait_for(HIT_ANY_KEY)
        term.settle()
        self.assertEqual(term.row(23), "B0305 Ann*Break*", term.dump())
        self.assertEqual(term.row(24), HIT_ANY_KEY)
        self.assertEqual(term.cursor(), (24, len(HIT_ANY_KEY) + 1))
        self.assertTrue(term.is_yellow_on_blue(23, 10))
        self.assertTrue(term.is_yellow_on_blue(24, 1))
        time.sleep(0.5)
        self.assertNotIn(b"RC=", term.raw, "the program did not wait for a key")
        term.wait_for_key_wait()
        term.send("x")
        raw = self.finish(term, 0)
        self.assertNotIn(CONFIRMATION.encode(), raw)
        # The key is not shown: only a line end follows the prompt.
        after = raw[raw.rindex(HIT_ANY_KEY.encode()) + len(HIT_ANY_KEY):raw.index(b"RC=")]
        self.assertEqual(screen.strip_control_sequences(after), b"\r\n")
        self.assertEqual(folder.read("local.dat"), before)


class BreakTest(unittest.TestCase):

    def test_break_shown_after_the_whole_typed_text(self):
        cases = [
            ("cursor inside the line", ["B0305 Ann", "left", "left", "left"], 23, "B0305 Ann*Break*"),
            ("empty line", [], 23, "*Break*"),
            ("line over two rows", ["x" * 85, "home"], 24, "xxxxx*Break*"),
        ]
        runs = []
        for name, keys, row, shown in cases:
            folder = screen.TempFolder(self)
            folder.write("local.dat", crlf("B0101     Old"))
            runs.append((name, folder, start_add(self, folder, settle=False), keys, row, shown))
        for run in runs:
            run[2].wait_for_key_wait()
        screen.settle_all([run[2] for run in runs])
        screen.type_keys_in_parallel([(run[2], run[3] + ["ctrl-c"]) for run in runs])
        for name, folder, term, keys, row, shown in runs:
            with self.subTest(name):
                term.wait_for(HIT_ANY_KEY)
                term.settle()
                self.assertEqual(term.row(row), shown, term.dump())
                self.assertEqual(term.row(row + 1), HIT_ANY_KEY)
                self.assertEqual(term.cursor(), (row + 1, len(HIT_ANY_KEY) + 1))
        time.sleep(0.6)
        for name, folder, term, keys, row, shown in runs:
            with self.subTest(name):
                self.assertTrue(term.alive(), "the program did not wait for a key")
                term.wait_for_key_wait()
                term.send("k")
        for name, folder, term, keys, row, shown in runs:
            with self.subTest(name):
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(folder.read("local.dat"), crlf("B0101     Old"))
                self.assertIsNone(term.find(CONFIRMATION))


def expected_piped_output(added):
    # No echo of piped input; the line end that Enter would give, one empty
    # line, and after an append one more empty line and the confirmation.
    out = "\n".join(HELP) + "\n" + "\n" + "\n"
    if added:
        out += "\n" + CONFIRMATION + "\n"
    return out.encode()


class PipedAddTest(unittest.TestCase):

    def test_piped_line_appended(self):
        cases = [
            ("LF", None, b"B0305     Ann\n", crlf(ANN)),
            ("no line end", None, b"B0305     Ann", crlf(ANN)),
            ("a CR inside the line dropped", None, b"B0305     A\rnn\n", crlf(ANN)),
            ("an end-of-file mark dropped", None, b"B0305     Ann\x1a\n", crlf(ANN)),
            ("escape sequences dropped", None, b"B0305     \x1b[31mAnn\x1b[0m\n",
             crlf("B0305     [31mAnn[0m")),
            ("a tab to the next multiple of 8", None, b"B0305\tAnn\n", crlf("B0305   Ann")),
            ("lower case kept", None, b"b0305     ann\n", crlf("b0305     ann")),
            ("blanks only", None, b"   \n", crlf("   ")),
            ("first line only", None, b"B0305     Ann\nS0306     Bob\n", crlf(ANN)),
            ("at most 255 characters", None, LONG_TEXT.encode() + b"XYZ\n", crlf(LONG_TEXT)),
            ("appended after the last line", crlf("B0101     Old"), b"B0305     Ann\n",
             crlf("B0101     Old", ANN)),
            ("over an end-of-file mark", crlf("B0101     Old") + b"\x1a", b"B0305     Ann\n",
             crlf("B0101     Old", ANN)),
            ("at the first of several marks", crlf("B0101     Old") + b"\x1a" * 5,
             b"B0305     Ann\n", crlf("B0101     Old", ANN)),
            ("padded with a thousand marks", crlf("B0101     Old") + b"\x1a" * 1009,
             b"B0305     Ann\n", crlf("B0101     Old", ANN) + b"\x1a" * (1009 - 15)),
            ("file ending without a line end", b"B0101     Old", b"B0305     Ann\n",
             crlf("B0101     Old", ANN)),
        ]
        for name, existing, stdin, expected in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                if existing is not None:
                    folder.write("local.dat", existing)
                result = screen.run_piped(["add"], folder.path, stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(folder.read("local.dat"), expected)
                self.assertEqual(result.stdout, expected_piped_output(True))
                self.assertEqual(folder.listing(), ["local.dat"])

    def test_line_that_no_bulletin_would_show_is_stored_and_told_why(self):
        # In --check's words, after the screen, which stays as it is.
        told = "anscbbs: local.dat: the line added: "
        cases = [
            ("no kind letter", None, b"hello world\n",
             [b"anscbbs: created local.dat in ", told.encode() + b"kind letter 'h' in column 1 "
              b"is neither B nor S: the line gives no bulletin line"]),
            ("no such day", crlf("B0101     Old"), b"B0230     Nobody\n",
             [told.encode() + b"month and day '0230' in columns 2-5 are no date: month 02 has "
              b"no day 30; the line is never shown"]),
            ("continuation first in the new file", None, b"B0305    Cmore\n",
             [b"anscbbs: created local.dat in ", told.encode() + b"continuation line (C in "
              b"column 10) comes first in the file: there is no line for it to continue"]),
            ("continuation after an entry", crlf("B0305     Ann"), b"B0305    Cmore\n", []),
            ("a good line", crlf("B0101     Old"), b"B0305     Ann\n", []),
        ]
        for name, existing, stdin, stderr_lines in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                if existing is not None:
                    folder.write("local.dat", existing)
                result = screen.run_piped(["add"], folder.path, stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(folder.read("local.dat"),
                                 (existing or b"") + stdin.replace(b"\n", b"\r\n"))
                self.assertEqual(result.stdout, expected_piped_output(True))
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), len(stderr_lines), result.stderr)
                for line, expected in zip(lines, stderr_lines):
                    self.assertTrue(line.startswith(expected), (line, expected))

    def test_lines_that_no_bulletin_would_show_are_refused(self):
        # A mark with more than marks after it: the line would land behind
        # what reading takes, or bring the hidden bytes back.
        cases = [
            ("text after the mark", crlf("B0101     Old") + b"\x1a" + b"z" * 30, 15),
            ("a mark far before the end", b"\x1a" + crlf("B0101     " + "o" * 200), 0),
            ("a hidden line", crlf("B0101     a") + b"\x1a" + crlf("S0305     ghost line"), 13),
        ]
        for name, existing, offset in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("local.dat", existing)
                result = screen.run_piped(["add"], folder.path, stdin=b"B0305     Ann\n")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(folder.read("local.dat"), existing)
                self.assertNotIn(CONFIRMATION.encode(), result.stdout)
                self.assertEqual(
                    result.stderr,
                    b"anscbbs: local.dat: an end-of-file mark (1Ah) at byte %d hides what "
                    b"follows it; nothing was added\n" % offset)

    def test_local_file_that_is_not_a_regular_file_is_refused(self):
        for name in ["fifo", "link to /dev/null"]:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                path = os.path.join(folder.path, "local.dat")
                if name == "fifo":
                    os.mkfifo(path)
                else:
                    os.symlink("/dev/null", path)
                result = screen.run_piped(["add"], folder.path, stdin=b"B0305     Ann\n")
                self.assertEqual(result.returncode, 1)
                self.assertNotIn(CONFIRMATION.encode(), result.stdout)
                self.assertIn(b"Device unavailable in line No line number in module ANSCMAIN",
                              result.stdout)

    def test_endless_input_without_a_line_end_is_refused(self):
        folder = screen.TempFolder(self)
        with open("/dev/zero", "rb") as zeros:
            result = screen.run_piped(["add"], folder.path, stdin=zeros, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(
            result.stderr,
            b"anscbbs: the entry has no line end in its first 1 MiB; nothing was added\n")
        self.assertEqual(folder.listing(), [])

    def test_empty_piped_entry_creates_nothing(self):
        for name, stdin in [("end of input", b""), ("empty line", b"\n")]:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                result = screen.run_piped(["add"], folder.path, stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(folder.listing(), [])
                self.assertEqual(result.stdout, expected_piped_output(False))

    def test_carriage_return_before_the_line_feed_is_dropped(self):
        # The CR of a CR LF line end is not part of the entry: not stored
        # before the program's own CR LF, and a CR LF alone is an empty entry.
        for name, stdin, expected in [("line", b"B0305     Ann\r\n", crlf(ANN)),
                                      ("empty line", b"\r\n", None)]:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                result = screen.run_piped(["add"], folder.path, stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                if expected is None:
                    self.assertEqual(folder.listing(), [])
                    self.assertEqual(result.stdout, expected_piped_output(False))
                else:
                    self.assertEqual(folder.read("local.dat"), expected)
                    self.assertEqual(result.stdout, expected_piped_output(True))

    def test_runs_at_the_same_time_each_add_their_whole_line(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", crlf("B0101     Old") + b"\x1a")
        lines = [f"B0305     Caller {n:02d} " + "x" * (200 + n) for n in range(32)]
        processes = [subprocess.Popen([*screen.COMMAND, "add"], cwd=folder.path,
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
                     for _ in lines]
        for process, line in zip(processes, lines):
            process.stdin.write(line.encode() + b"\n")
        for process in processes:
            process.stdin.close()
        for process in processes:
            self.assertEqual(process.wait(timeout=10), 0)
        stored = folder.read("local.dat")
        self.assertTrue(stored.startswith(crlf("B0101     Old")), stored[:40])
        self.assertTrue(stored.endswith(b"\r\n"))
        got = stored.split(b"\r\n")[1:-1]
        self.assertEqual(sorted(got), sorted(line.encode() for line in lines))

    def test_local_file_that_cannot_be_written_gives_the_general_report(self):
        folder = screen.TempFolder(self)
        os.mkdir(os.path.join(folder.path, "local.dat"))
        result = screen.run_piped(["add"], folder.path, stdin=b"B0305     Ann\n")
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout.decode(),
                         r"\nPath/File access error in line No line number in module ANSCMAIN "
                         r"at address [0-9A-F]{4}:[0-9A-F]{4}\n\Z")
        self.assertNotIn(CONFIRMATION.encode(), result.stdout)
        self.assertEqual(os.listdir(os.path.join(folder.path, "local.dat")), [])


class AddThenBulletinTest(unittest.TestCase):

    def test_bulletin_run_finds_the_added_lines(self):
        folder = screen.TempFolder(self)
        folder.write("Mar.dat", crlf("S0305     Founders' day!"))
        term = start_add(self, folder)
        term.type_keys("B03052001 Ann Example", "enter")
        self.assertEqual(term.wait_exit(), 0)
        result = screen.run_piped(["add"], folder.path, stdin=b"B0305    Cand many more\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        result = screen.run_piped(["add"], folder.path, stdin=b"B0306     Not today\n")
        self.assertEqual(result.returncode, 0, result.stderr)

        result = screen.run_piped(["--date=2024-03-05", "today.txt", "runbbs"], folder.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(folder.read("today.txt"), crlf(
            *screen.bulletin_header("Tuesday Mar 05, 2024"),
            "@X0B           Founders' day!",
            " ",
            "@X0EOf local interest....@X0B",
            "@X0B Born @X0C2001:@X0B Ann Example",
            "             and many more",
            " ",
            " ",
            "RUNBBS"))


if __name__ == "__main__":
    unittest.main()
