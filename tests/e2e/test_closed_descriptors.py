"""Standard input, output or error closed when the program starts (`>&-`):
the program runs as with them sent to /dev/null. The first file it opens
must not take the closed descriptor's number, or what goes to standard
output (the data-file failure report, ADD's help screen and confirmation)
would be written into the bulletin or into local.dat."""

import os
import subprocess
import unittest

import screen
from screen import crlf

DATE = "--date=2024-03-05"  # a Tuesday in March: the month file is Mar.dat
OLD_LOCAL = crlf("B0101     Old")
ADDED = b"B0305     Ann"

# Which descriptors are closed, as the shell writes it, and the same sent to
# /dev/null.
CLOSINGS = [
    ("output", ">&-", ">/dev/null"),
    ("error", "2>&-", "2>/dev/null"),
    ("output and error", ">&- 2>&-", ">/dev/null 2>/dev/null"),
    ("all three", "<&- >&- 2>&-", "</dev/null >/dev/null 2>/dev/null"),
]


def run(folder, args, redirections, stdin=b""):
    """The program's exit status, run by a shell with the redirections."""
    script = 'exec "$0" "$@" ' + redirections
    completed = subprocess.run(["/bin/sh", "-c", script, *screen.COMMAND, *args], cwd=folder.path,
                               input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=screen.DEFAULT_TIMEOUT)
    return completed.returncode


class ClosedDescriptors(unittest.TestCase):
    def test_bulletin_run_without_month_file(self):
        # The data-file failure report goes to standard output; the bulletin
        # keeps its header alone.
        for name, closed, to_null in CLOSINGS:
            with self.subTest(closed=name):
                results = []
                for redirections in (closed, to_null):
                    folder = screen.TempFolder(self)
                    folder.write("local.dat", OLD_LOCAL)
                    status = run(folder, [DATE, "out.txt", "RUNBBS"], redirections)
                    results.append((status, folder.read("out.txt"), folder.listing()))
                self.assertEqual(results[0], results[1])
                self.assertEqual(results[1][1], crlf(*screen.bulletin_header("Tuesday Mar 05, 2024")))

    def test_add_keeps_its_screen_out_of_local_dat(self):
        for name, closed, to_null in CLOSINGS:
            if "<&-" in closed:
                continue  # no line to add
            with self.subTest(closed=name):
                results = []
                for redirections in (closed, to_null):
                    folder = screen.TempFolder(self)
                    folder.write("local.dat", OLD_LOCAL)
                    status = run(folder, ["add"], redirections, stdin=ADDED + b"\n")
                    results.append((status, folder.read("local.dat")))
                self.assertEqual(results[0], results[1])
                self.assertEqual(results[1], (0, OLD_LOCAL + crlf(ADDED.decode())))

    def test_closed_input_adds_nothing(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", OLD_LOCAL)
        self.assertEqual(run(folder, ["add"], "<&- >&-"), 0)
        self.assertEqual(folder.read("local.dat"), OLD_LOCAL)
        self.assertEqual(os.listdir(folder.path), ["local.dat"])


if __name__ == "__main__":
    unittest.main()
