"""anscbbs --check against real folders: which files, the report's lines,
the exit status, and that nothing is written."""

import os
import shutil
import unittest

import screen
from screen import crlf


MONTH_FILES = ["Jan.dat", "Feb.dat", "Mar.dat", "Apr.dat", "May.dat", "Jun.dat", "Jul.dat",
               "Aug.dat", "Sep.dat", "Oct.dat", "Nov.dat", "Dec.dat"]


def missing_month_file(name):
    return (f'{name}: missing: a bulletin run in its month stops on it with "Data file: {name} '
            'missing." and writes no trailer')


def snapshot(folder):
    """Every file of the folder with its bytes and modification time."""
    found = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                found[name] = (f.read(), os.stat(path).st_mtime_ns)
    return found


class CheckModeTest(unittest.TestCase):

    def check(self, folder, *names):
        before = snapshot(folder.path)
        result = screen.run_piped(["--check", *names], folder.path)
        self.assertEqual(snapshot(folder.path), before, "--check wrote to the folder")
        return result

    def test_the_examples_pass(self):
        folder = screen.TempFolder(self)
        for name in os.listdir(screen.EXAMPLES):
            shutil.copy(os.path.join(screen.EXAMPLES, name), folder.path)
        result = self.check(folder)
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, b"13 files checked: no problems\n", b""))

    def test_problems_of_the_folder_files_in_gnu_form(self):
        folder = screen.TempFolder(self)
        # CR alone in the month file, LF alone in local.dat: both cut as a run cuts them.
        folder.write("MAR.DAT", b"B0305     Ann\rb0306     Bob\rB0405     Cy\r")
        folder.write("local.dat", b"S0101     New Year\n\nB1232     x\nB0101     \tTab\n"
                                  b"B0101     a\x1aB0102     hidden\r\n")
        folder.write("notes.txt", b"not checked\n")
        result = self.check(folder)
        self.assertEqual(result.returncode, 1, result)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.stdout.decode().splitlines(), [
            missing_month_file("Jan.dat"),
            missing_month_file("Feb.dat"),
            "Mar.dat:2: kind letter 'b' in column 1 is not upper-case: the line gives no "
            "bulletin line",
            "Mar.dat:3: month and day '0405' in columns 2-5 are not in month 03: the month file "
            "is read only in its month, so the line is never shown",
            *[missing_month_file(name) for name in MONTH_FILES[3:]],
            "local.dat:3: month and day '1232' in columns 2-5 are no date: month 12 has no day "
            "32; the line is never shown",
            "local.dat:4: warning: tab in the text at column 11: the bulletin carries it as it "
            "stands",
            "local.dat:5: end-of-file mark (1Ah) hides the line after it: a run reads no further",
            "2 files checked: 15 errors, 1 warning",
        ])

    def test_only_a_warning_still_counts(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", crlf("B0101     @X0gAnn"))
        result = self.check(folder, "local.dat")
        self.assertEqual(result.returncode, 1, result)
        self.assertTrue(result.stdout.endswith(b"1 file checked: 0 errors, 1 warning\n"))

    def test_missing_folder_files_are_what_the_runs_stop_on(self):
        # A run in December would pass; every other month's run, and every
        # run once it comes to local.dat, stops with the data-file report.
        folder = screen.TempFolder(self)
        folder.write("DEC.DAT", crlf("S1225     Christmas"))
        result = self.check(folder)
        self.assertEqual((result.returncode, result.stderr), (1, b""))
        self.assertEqual(result.stdout.decode().splitlines(), [
            *[missing_month_file(name) for name in MONTH_FILES[:11]],
            'local.dat: missing: every bulletin run stops on it with "Data file: local.dat '
            'missing." and writes no trailer',
            "1 file checked: 12 errors, 0 warnings",
        ])

    def test_named_files_that_cannot_be_read_give_status_2(self):
        folder = screen.TempFolder(self)
        folder.write("good.dat", crlf("B0101     a"))
        folder.write("bad.dat", crlf("x"))
        os.mkdir(os.path.join(folder.path, "folder.dat"))
        os.mkfifo(os.path.join(folder.path, "pipe.dat"))
        result = self.check(folder, "good.dat", "gone.dat", "folder.dat", "pipe.dat", "bad.dat")
        self.assertEqual(result.returncode, 2, result)
        self.assertEqual(result.stderr.decode().splitlines(), [
            f"anscbbs: gone.dat: {screen.reason('ENOENT')}",
            f"anscbbs: folder.dat: {screen.reason('EISDIR')}",
            "anscbbs: pipe.dat: Not a regular file",
        ])
        self.assertEqual(result.stdout.decode().splitlines(), [
            "bad.dat:1: kind letter 'x' in column 1 is neither B nor S: the line gives no "
            "bulletin line",
            "2 files checked, 3 files unreadable: 1 error, 0 warnings",
        ])

    def test_options_go_on_after_check_up_to_its_first_file(self):
        folder = screen.TempFolder(self)
        folder.write("-x", crlf("x"))
        folder.write("-h", crlf("B0101     a"))
        problem = ("-x:1: kind letter 'x' in column 1 is neither B nor S: the line gives no "
                   "bulletin line")
        cases = [
            ("a first file that begins with - after --", ["--", "-x"],
             [problem, "1 file checked: 1 error, 0 warnings"]),
            ("a word that begins with - after the first file", ["--", "-x", "-h"],
             [problem, "2 files checked: 1 error, 0 warnings"]),
            ("an option before the files", ["--codes=pipe", "--", "-h"],
             ["1 file checked: no problems"]),
        ]
        for name, words, out in cases:
            with self.subTest(name):
                result = self.check(folder, *words)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.stdout.decode().splitlines(), out)
                self.assertEqual(result.returncode, 1 if problem in out else 0)
        result = self.check(folder, "-x")
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"unknown option '-x'", result.stderr)

    def test_named_month_file_in_another_folder(self):
        folder = screen.TempFolder(self)
        os.mkdir(os.path.join(folder.path, "bbs"))
        folder.write("bbs/Dec.dat", crlf("S1225     Christmas", "S0101     New Year"))
        result = self.check(folder, "bbs/Dec.dat", "--", "-odd")
        self.assertEqual(result.returncode, 2, result)
        self.assertEqual(result.stdout.decode().splitlines()[0],
                         "bbs/Dec.dat:2: month and day '0101' in columns 2-5 are not in month 12: "
                         "the month file is read only in its month, so the line is never shown")
        self.assertEqual(result.stderr.decode().splitlines(), [
            f"anscbbs: --: {screen.reason('ENOENT')}",
            f"anscbbs: -odd: {screen.reason('ENOENT')}",
        ])


if __name__ == "__main__":
    unittest.main()
