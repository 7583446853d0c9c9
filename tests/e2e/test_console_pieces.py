"""The console's pieces on terminals of 80 and 60 columns: a piece of text
that does not fit in the rest of the current line starts on the next line,
unless the cursor is in column 1. The general failure report's line is
written in pieces; "*Break*" is a piece written behind the typed line."""

import re
import time
import unittest

import screen
from screen import crlf

DATE = "--date=2024-03-05"
HIT_ANY_KEY = "Hit any key to return to system"
LAST_HELP_ROW = "LMMDDYYYYZ<Message>"
LOCATION = re.compile(rb"([0-9A-F]{4}:[0-9A-F]{4})\r\n\r\n" + HIT_ANY_KEY.encode())
WORDS = [" in ", "line ", "No line number in ", "module ", "ANSCMAIN", " at address "]


def report_pieces(text, location, columns):
    # "Path not found" runs together up to the location where that fits in a
    # line; on a narrower terminal it is written in the pieces of the others.
    together = text + "".join(WORDS)
    if text == "Path not found" and len(together) <= columns:
        return [together, location]
    return [text] + WORDS + [location]


class GeneralFailureReportPiecesTest(unittest.TestCase):

    def test_report_line_breaks_between_pieces(self):
        cases = [
            # 81 characters in all: the location moves to the next row whole.
            ("drive letter, 80 columns", "c:x", 80, "Device unavailable"),
            ("drive letter, 60 columns", "c:x", 60, "Device unavailable"),
            # One piece before the location: the terminal wraps it.
            ("missing folder, 80 columns", "nodir/x.txt", 80, "Path not found"),
            ("missing folder, 68 columns", "nodir/x.txt", 68, "Path not found"),
            ("missing folder, 67 columns", "nodir/x.txt", 67, "Path not found"),
            ("missing folder, 60 columns", "nodir/x.txt", 60, "Path not found"),
            ("missing folder, 40 columns", "nodir/x.txt", 40, "Path not found"),
        ]
        runs = []
        for name, path, columns, text in cases:
            folder = screen.TempFolder(self)
            term = screen.terminal(self, [DATE, path, "runbbs"], cwd=folder.path, columns=columns)
            runs.append((name, term, columns, text))
        for name, term, columns, text in runs:
            with self.subTest(name):
                term.wait_for(HIT_ANY_KEY)
                term.settle()
                found = LOCATION.search(bytes(term.raw))
                self.assertIsNotNone(found, term.dump())
                pieces = report_pieces(text, found.group(1).decode(), columns)
                rows = screen.placed_pieces(pieces, columns)
                # No word is cut where a row ends.
                self.assertTrue(any("ANSCMAIN" in row for row in rows), rows)
                self.assertEqual(term.row(1), "", term.dump())
                self.assertEqual([term.row(2 + n) for n in range(len(rows))],
                                 [row.rstrip() for row in rows], term.dump())
                if columns == 80 and text != "Path not found":
                    self.assertEqual(len(rows), 2)
                prompt_row = 2 + len(rows) + 1
                self.assertEqual(term.row(prompt_row - 1), "")
                self.assertEqual(term.row(prompt_row), HIT_ANY_KEY)
                # Nothing is lost or doubled between the pieces.
                text_only = screen.strip_control_sequences(bytes(term.raw))
                self.assertEqual(text_only.replace(b"\r\n", b""),
                                 "".join(rows).encode() + HIT_ANY_KEY.encode())
        time.sleep(0.3)
        for name, term, columns, text in runs:
            with self.subTest(name):
                term.wait_for_key_wait()
                term.send("k")
                self.assertEqual(term.wait_exit(), 1)


class DataFileReportPiecesTest(unittest.TestCase):

    def test_failure_line_breaks_between_its_pieces(self):
        # "Data file: Mar.dat missing." is 27 characters, with local.dat 29.
        cases = [
            ("Mar.dat, 27 columns", {}, 27, "Mar.dat", 1),
            ("Mar.dat, 26 columns", {}, 26, "Mar.dat", 2),
            ("Mar.dat, 17 columns", {}, 17, "Mar.dat", 2),
            ("local.dat, 28 columns", {"Mar.dat": crlf("B0101     Old")}, 28, "local.dat", 2),
        ]
        runs = []
        for name, files, columns, shown, count in cases:
            folder = screen.TempFolder(self)
            for file_name, data in files.items():
                folder.write(file_name, data)
            term = screen.terminal(self, [DATE, "today.txt", "runbbs"], cwd=folder.path,
                                   columns=columns)
            runs.append((name, term, columns, shown, count))
        for name, term, columns, shown, count in runs:
            with self.subTest(name):
                term.wait_for_key_wait()
                term.settle()
                rows = screen.placed_pieces(["Data file: ", shown, " missing."], columns)
                self.assertEqual([term.row(1 + n) for n in range(len(rows))],
                                 [row.rstrip() for row in rows], term.dump())
                self.assertTrue(any(row.endswith("missing.") for row in rows), rows)
                self.assertEqual(len(rows), count)
                term.send("k")
                self.assertEqual(term.wait_exit(), 1)


class BreakPieceTest(unittest.TestCase):

    def test_break_moves_to_the_next_row_when_it_does_not_fit(self):
        cases = [
            # (columns, typed characters): whether "*Break*" fits behind them.
            ("80 columns, fits exactly", 80, 73),
            ("80 columns, one too many", 80, 74),
            ("80 columns, 75 characters", 80, 75),
            ("60 columns, fits exactly", 60, 53),
            ("60 columns, 55 characters", 60, 55),
            ("60 columns, second row of the line", 60, 115),
        ]
        runs = []
        for name, columns, length in cases:
            folder = screen.TempFolder(self)
            folder.write("local.dat", crlf("B0101     Old"))
            term = screen.terminal(self, ["add"], cwd=folder.path, rows=40, columns=columns)
            runs.append((name, folder, term, columns, length))
        for name, folder, term, columns, length in runs:
            term.wait_for(LAST_HELP_ROW)
            term.wait_for_key_wait()
        screen.settle_all([run[2] for run in runs])
        for name, folder, term, columns, length in runs:
            term.send("x" * length)
        screen.settle_all([run[2] for run in runs], quiet=0.2)
        for name, folder, term, columns, length in runs:
            term.send(screen.KEY["ctrl-c"])
        for name, folder, term, columns, length in runs:
            with self.subTest(name):
                term.wait_for(HIT_ANY_KEY)
                term.settle()
                first = term.find(LAST_HELP_ROW)[0] + 1
                rows = screen.placed_pieces(["x" * length, "*Break*"], columns)
                self.assertEqual([term.row(first + n) for n in range(len(rows))], rows,
                                 term.dump())
                self.assertTrue(any(row.startswith("*Break*") for row in rows)
                                == (length % columns + 7 > columns))
                self.assertEqual(term.row(first + len(rows)), HIT_ANY_KEY, term.dump())
        time.sleep(0.3)
        for name, folder, term, columns, length in runs:
            with self.subTest(name):
                term.wait_for_key_wait()
                term.send("k")
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(folder.read("local.dat"), crlf("B0101     Old"))


if __name__ == "__main__":
    unittest.main()
