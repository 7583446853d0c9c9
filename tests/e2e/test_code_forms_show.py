"""The pipe and Ctrl-A forms, which no renderer on Debian draws, judged by
the program's own preview: a bulletin written with --codes=pipe or
--codes=ctrl-a and shown with --show and the same --codes gives the screen
the "@X" bulletin of the same day gives with --show (the same characters and
the same colours in every cell), for lines that use every attribute code,
lines of CP437 box characters and, for Ctrl-A, an occasion text that holds a
Ctrl-A byte of its own."""

import unittest

import screen
from screen import crlf

DATE = "2024-03-05"
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def occasion(text):
    return b"S0305     " + text


# 8 lines of 32 codes, each code followed by a block (its foreground) and a
# shade (both colours): every attribute code, in 20 rows of the screen.
EVERY_ATTRIBUTE = [
    occasion(b"".join(b"@X%02X\xdb\xb1" % attribute for attribute in range(first, first + 32)))
    for first in range(0, 256, 32)
]

BOXES = [
    occasion(b"@X1E\xc9" + b"\xcd" * 20 + b"\xbb"),
    occasion(b"@X1E\xba@X4F Happy birthday! @X1E\xba@X07 \xb0\xb1\xb2\xdb"),
    occasion(b"@X1E\xc8" + b"\xcd" * 20 + b"\xbc"),
]


class CodeFormsShowTest(unittest.TestCase):

    def folder_with(self, lines):
        folder = screen.TempFolder(self)
        for month in MONTHS:
            folder.write(f"{month}.dat", b"")
        folder.write("local.dat", crlf(*lines))
        return folder

    def bulletin(self, folder, codes):
        name = f"bulletin-{codes}.txt"
        result = screen.run_piped([f"--codes={codes}", f"--date={DATE}", name, "runbbs"],
                                  folder.path)
        self.assertEqual(result.returncode, 0, result)
        return name

    def shown(self, folder, name, codes):
        term = screen.terminal(self, [f"--codes={codes}", "--show", name], cwd=folder.path)
        self.assertEqual(term.wait_exit(), 0, term.dump())
        return term

    def cells(self, term):
        return [[(term.cell(row, column).data, term.colours(row, column))
                 for column in range(1, screen.COLUMNS + 1)]
                for row in range(1, screen.ROWS + 1)]

    def assert_same_screen(self, lines, codes):
        folder = self.folder_with(lines)
        at_x = self.shown(folder, self.bulletin(folder, "at-x"), "at-x")
        written = self.bulletin(folder, codes)
        self.assertNotIn(b"@X", folder.read(written))
        form = self.shown(folder, written, codes)
        self.assertEqual(form.rows(), at_x.rows(), form.dump())
        for row, (mine, theirs) in enumerate(zip(self.cells(form), self.cells(at_x)), 1):
            self.assertEqual(mine, theirs, f"row {row}:\n{form.dump()}")
        return at_x

    def test_every_attribute_code(self):
        for codes in ("pipe", "ctrl-a"):
            with self.subTest(codes=codes):
                at_x = self.assert_same_screen(EVERY_ATTRIBUTE, codes)
                # The screen holds every colour pair, so no code hides
                # behind another that looks the same.
                pairs = {at_x.colours(row, column) for row in range(1, screen.ROWS + 1)
                         for column in range(1, screen.COLUMNS + 1)}
                self.assertGreaterEqual(len(pairs), 128, pairs)

    def test_cp437_box_characters(self):
        for codes in ("pipe", "ctrl-a"):
            with self.subTest(codes=codes):
                self.assert_same_screen(BOXES, codes)

    def test_a_ctrl_a_byte_of_the_occasion_text(self):
        self.assert_same_screen([occasion(b"@X0Ea \x01 of its own, @X1Fthen a code")], "ctrl-a")


if __name__ == "__main__":
    unittest.main()
