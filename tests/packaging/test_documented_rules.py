"""What the README and the manual pages say of the program's rules, held
against the program: the weekday marks of the occasion-line table as a run
selects by them, the clock's years, a short line and a line of the wrong
kind as a run writes them, and ADD's conversion of the typed line."""

import datetime
import os
import re
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
BINARY = os.path.abspath(os.environ.get("ANSCBBS") or os.path.join(SOURCE, "build", "anscbbs"))

SATURDAY = 5  # datetime's weekday()


def readme():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return f.read()


def rendered_page(name="anscbbs.1"):
    result = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", "-rLL=80n",
                             os.path.join(SOURCE, "docs", name)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    assert result.returncode == 0, result.stderr
    return " ".join(result.stdout.decode().split())


def one_date_per_weekday():
    """2 March of a year for each weekday, as datetime numbers them."""
    dates = {}
    for year in range(2020, 2035):
        day = datetime.date(year, 3, 2)
        dates.setdefault(day.weekday(), day)
    assert len(dates) == 7
    return dates


def bulletin_of(test, date, month_file, local_file):
    """The bulletin a run on date writes from the two files, and --check's
    output for them; the run must succeed."""
    with tempfile.TemporaryDirectory(prefix="anscbbs-rules-") as folder:
        for name, data in (("Mar.dat", month_file), ("local.dat", local_file)):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        result = subprocess.run([BINARY, f"--date={date}", "out.txt", "runbbs"], cwd=folder,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60)
        test.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(folder, "out.txt"), "rb") as f:
            bulletin = f.read()
        check = subprocess.run([BINARY, "--check", "Mar.dat", "local.dat"], cwd=folder,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return bulletin, check.stdout.decode()


class ReadmeTest(unittest.TestCase):

    def test_weekday_marks_select_as_the_table_says(self):
        marks = "0123456789 x"
        lines = b"".join(b"B0302    " + m.encode() + b"mark" + m.encode() + b"\r\n" for m in marks)
        selected = {m: set() for m in marks}
        with tempfile.TemporaryDirectory(prefix="anscbbs-readme-") as folder:
            with open(os.path.join(folder, "Mar.dat"), "wb") as f:
                f.write(lines)
            open(os.path.join(folder, "local.dat"), "wb").close()
            for weekday, day in one_date_per_weekday().items():
                result = subprocess.run([BINARY, f"--date={day.isoformat()}", "out.txt", "x"],
                                        cwd=folder, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(folder, "out.txt"), "rb") as f:
                    bulletin = f.read().decode("latin-1")
                for m in marks:
                    if f"mark{m}" in bulletin:
                        selected[m].add(weekday)
        # 1 Sunday ... 7 Saturday; datetime's Monday is 0.
        for digit in range(1, 8):
            self.assertEqual(selected[str(digit)], {(digit + 5) % 7}, digit)
        self.assertEqual(selected[" "], set(range(7)))
        self.assertEqual(selected["0"], {SATURDAY})
        self.assertEqual(selected["x"], {SATURDAY})
        self.assertEqual(selected["8"], set())
        self.assertEqual(selected["9"], set())
        row = next(line for line in readme().splitlines() if line.startswith("| 10 |"))
        self.assertRegex(row, r"`0`[^|]*Saturday")
        self.assertRegex(row, r"any character but a digit[^|]*Saturday")
        self.assertIn("`8` and `9` never", row)

    def test_clock_years_as_the_manual_gives_them(self):
        pattern = r"the clock's year is ([^;).]+)"
        in_readme = re.findall(pattern, " ".join(readme().split()))
        in_page = re.findall(pattern, rendered_page())
        self.assertTrue(in_readme)
        self.assertEqual(set(in_readme), set(in_page))
        self.assertEqual(in_page, ["outside 1 to 9999"])


class FormatPageTest(unittest.TestCase):

    def test_a_short_line_is_written_without_text_and_the_run_goes_on(self):
        # 2 March 2024 is a Saturday: the short line's missing mark counts as Saturday's.
        bulletin, check = bulletin_of(self, "2024-03-02", b"B0302\r\nB0302     Ann\r\n", b"")
        lines = bulletin.split(b"\r\n")
        self.assertIn(b"@X0B Born @X0C:@X0B ", lines)
        self.assertIn(b"@X0B Born     : Ann", lines)
        self.assertEqual(lines[-2], b"RUNBBS")
        said = "a run on a Saturday of its date writes an entry line with no text for it"
        self.assertIn("Mar.dat:1: only 5 characters, fewer than the 10 columns before the text "
                      "(LMMDDYYYYZ): " + said, check)
        page = rendered_page("anscbbs.dat.5")
        self.assertIn("the run writes an entry line with no text", page)
        self.assertNotIn("data-file failure report", page)

    def test_a_local_line_of_the_wrong_kind_brings_the_heading(self):
        bulletin, check = bulletin_of(self, "2024-03-05", b"B0305     Ann\r\n",
                                      b"x0305     nobody\r\n")
        lines = bulletin.split(b"\r\n")
        heading = lines.index(b"@X0EOf local interest....@X0B")
        self.assertEqual(lines[heading + 1:], [b" ", b" ", b"RUNBBS", b""])
        self.assertIn("local.dat:1: kind letter 'x' in column 1 is neither B nor S", check)
        page = rendered_page("anscbbs.dat.5")
        self.assertRegex(page, r"in local\.dat it brings the heading of the local section")


class CommandPageTest(unittest.TestCase):

    def test_add_says_the_line_is_converted_in_a_utf8_locale(self):
        # test_characters shows the conversion itself.
        page = rendered_page()
        self.assertNotIn("exactly as typed", page)
        self.assertRegex(page, r"Enter appends it as typed \(in a UTF-8 locale in CP437")


if __name__ == "__main__":
    unittest.main()
