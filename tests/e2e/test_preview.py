"""--show: a bulletin on the terminal in the colours the BBS gives it, and as
plain text through a pipe."""

import os
import re
import signal
import unittest

import screen
from screen import crlf

# pyte's colour names in the order of the PC palette (SGR 33 is "brown", SGR 37
# "white"); the bright colours, SGR 90-97 and 100-107, come out under the same
# names with bold set.
PALETTE = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "white"]
DIGITS = "0123456789ABCDEF"
DATE = "2024-03-05"


def cell_colours(background, foreground):
    """(fg, bg, bold) as pyte shows a cell of the two palette numbers."""
    return PALETTE[foreground % 8], PALETTE[background % 8], background >= 8 or foreground >= 8


def plain(data):
    """What a pipe must receive: the codes gone, CR LF as LF."""
    return re.sub(rb"@X[0-9A-F]{2}", b"", data).replace(b"\r\n", b"\n")


PALETTE_BULLETIN = crlf(
    # Row 1: each foreground on black (black on light grey: @X00 keeps the
    # colour aside, no colour of its own); row 2: each background under
    # light grey.
    "".join(f"@X{'7' if d == '0' else '0'}{d}{d}" for d in DIGITS),
    "".join(f"@X{d}7{d}" for d in DIGITS),
    # Row 3: codes that are not colour codes stay as text.
    "@X0Abad: @Xg1 @X1 @x0E @X0e @X",
    # Row 4: no code of its own, so it carries on in light green.
    "   carried on",
) + b"@X1Fno line end"


class ShowTest(unittest.TestCase):

    def setUp(self):
        self.folder = screen.TempFolder(self)

    def show(self, data, no_color=None):
        """The program showing the bytes in a fresh terminal, ended."""
        self.folder.write("bulletin.txt", data)
        term = screen.terminal(self, ["--show", "bulletin.txt"], cwd=self.folder.path,
                               no_color=no_color)
        self.assertEqual(term.wait_exit(), 0, term.dump())
        return term

    def assert_row_colours(self, term, row, expected):
        for column, colours in enumerate(expected, 1):
            with self.subTest(row=row, column=column):
                self.assertEqual(term.colours(row, column), colours, term.dump())

    def test_palette_codes_and_text(self):
        term = self.show(PALETTE_BULLETIN)
        self.assertEqual(term.row(1), DIGITS)
        self.assertEqual(term.row(2), DIGITS)
        self.assertEqual(term.row(3), "bad: @Xg1 @X1 @x0E @X0e @X")
        self.assertEqual(term.row(4), "   carried on")
        self.assertEqual(term.row(5), "no line end")
        self.assert_row_colours(term, 1, [cell_colours(7 if i == 0 else 0, i) for i in range(16)])
        self.assert_row_colours(term, 2, [cell_colours(i, 7) for i in range(16)])
        self.assert_row_colours(term, 3, [cell_colours(0, 10)] * len(term.row(3)))
        self.assert_row_colours(term, 4, [cell_colours(0, 10)] * len(term.row(4)))
        self.assert_row_colours(term, 5, [cell_colours(1, 15)] * len(term.row(5)))
        # The screen is not cleared and the shell goes on in its own colours.
        self.assertNotIn(b"\x1b[2J", term.raw)
        attrs = term.screen.cursor.attrs
        self.assertEqual((attrs.fg, attrs.bg, attrs.bold), ("default", "default", False))

    def test_example_bulletin_in_its_colours(self):
        result = screen.run_piped([f"--date={DATE}", os.path.join(self.folder.path, "today.txt"),
                                   "runbbs"], cwd=screen.EXAMPLES)
        self.assertEqual(result.returncode, 0, result.stderr)
        term = self.show(self.folder.read("today.txt"))
        yellow, light_blue, red, light_green, light_cyan = (
            cell_colours(0, 14), cell_colours(0, 9), cell_colours(0, 4), cell_colours(0, 10),
            cell_colours(0, 11))
        for text, colours in [("ANNIVERSCOPE ver. 1.41b", yellow),
                              ("Tolvane Software", light_blue), ("_" * 78, red),
                              ("Tuesday Mar 05, 2024", light_green), ("=" * 78, red),
                              ("RUNBBS", light_cyan)]:
            with self.subTest(text=text):
                where = term.find(text)
                self.assertIsNotNone(where, term.dump())
                row, column = where
                self.assertEqual({term.colours(row, column + i) for i in range(len(text))},
                                 {colours})
        heading = term.find("Of local interest....")
        if heading is not None:  # the examples have local lines on most days
            self.assertEqual(term.colours(*heading), yellow)

    def test_colours_do_not_run_past_the_line_ends(self):
        # More lines than rows: every line end scrolls, and a terminal fills
        # the new line with the colours in force at that moment.
        term = self.show(crlf(*(f"@X4Fline {n}" for n in range(1, 41))))
        self.assertEqual(term.row(24), "line 40", term.dump())
        for row in range(1, 25):
            with self.subTest(row=row):
                self.assertEqual(term.colours(row, 1), cell_colours(4, 15))
                self.assertEqual(term.colours(row, 80), ("default", "default", False))

    def test_no_color_leaves_the_codes_out(self):
        term = self.show(PALETTE_BULLETIN, no_color="1")
        self.assertEqual(term.row(1), DIGITS)
        self.assertEqual(term.row(3), "bad: @Xg1 @X1 @x0E @X0e @X")
        self.assertNotIn(b"\x1b", term.raw)

    def test_piped_shows_the_text_without_codes(self):
        for name, data in [("palette", PALETTE_BULLETIN),
                           ("examples", b"".join(screen.read_file(screen.EXAMPLES, n)
                                                 for n in ("Mar.dat", "local.dat")))]:
            with self.subTest(name):
                self.folder.write("bulletin.txt", data)
                result = screen.run_piped(["--show", "bulletin.txt"], cwd=self.folder.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertNotIn(b"\x1b", result.stdout)
                self.assertEqual(result.stdout, plain(data))
                self.assertEqual(result.stderr, b"")

    def test_a_file_that_cannot_be_read(self):
        os.mkdir(os.path.join(self.folder.path, "folder"))
        for path, reason in [("missing.txt", screen.reason("ENOENT")),
                             ("folder", screen.reason("EISDIR")),
                             ("missing/today.txt", screen.reason("ENOENT:folder"))]:
            with self.subTest(path):
                result = screen.run_piped([f"--show={path}"], cwd=self.folder.path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(),
                                 f"anscbbs: cannot open '{path}': {reason}\n")

    def test_a_signal_while_it_writes_resets_the_colours(self):
        # One line without a line end, so that only the end of the file or the
        # signal's handler resets the colours; killed long before the end.
        length = 32 << 20
        with open(os.path.join(self.folder.path, "long.txt"), "wb") as f:
            f.write(b"@X1E" + b"y" * length)
        term = screen.terminal(self, ["--show", "long.txt"], cwd=self.folder.path)
        term.wait_for_raw(b"y" * 1000)
        os.kill(term.child.pid, signal.SIGTERM)
        while term.pump(0.1):
            pass
        term.child.wait()
        self.assertEqual(term.child.signalstatus, signal.SIGTERM)
        raw = bytes(term.raw)
        self.assertLess(raw.count(b"y"), length, "killed before the end of the file")
        self.assertEqual(screen.sgr_sequences(raw)[-1], b"0", raw[-200:])


if __name__ == "__main__":
    unittest.main()
