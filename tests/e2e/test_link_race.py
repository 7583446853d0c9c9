"""The link race: while runs as root write their bulletin into a folder of the
BBS, another account keeps swapping that folder with a link it planted to a
folder outside (standing for /etc), with renameat2(RENAME_EXCHANGE), so that
the path names the one or the other at any instant. What a run checks must be
what it opens: whatever the instant, no run writes outside."""

import ctypes
import os
import subprocess
import sys
import unittest

import screen
from screen import crlf

DECEMBER = "--date=2026-12-23"
ROUNDS = int(os.environ.get("ANSCBBS_LINK_RACE_ROUNDS", "400"))
NOBODY = 65534

# Swaps its two paths until it is ended; says "swapping" once it has swapped
# them once, and ends with the errno of a swap that fails.
SWAPPER = r"""
import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2
first, second = (name.encode() for name in sys.argv[1:3])
def swap():
    if libc.renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) != 0:
        sys.exit(ctypes.get_errno())
swap()
print("swapping", flush=True)
while True:
    swap()
"""


@screen.skip_on_windows("POSIX symbolic links swapped in, which wine shows the program as the "
                        "files they lead to")
@unittest.skipUnless(os.geteuid() == 0, "links planted for root need root")
class LinkRace(unittest.TestCase):
    def setUp(self):
        self.folder = screen.TempFolder(self)
        self.folder.write("Dec.dat", crlf("S1224     Christmas Eve"))
        self.folder.write("local.dat", crlf("S1223     Club night"))
        os.mkdir(os.path.join(self.folder.path, "out"))
        self.etc = screen.TempFolder(self)
        self.etc.write("today.txt", b"precious\n")
        planted = os.path.join(self.folder.path, "planted")
        os.symlink(self.etc.path, planted)
        os.lchown(planted, NOBODY, NOBODY)

    def start_swapping(self):
        swapper = subprocess.Popen(
            [sys.executable, "-c", SWAPPER, "out", "planted"], cwd=self.folder.path,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(swapper.wait)
        self.addCleanup(swapper.kill)
        if swapper.stdout.readline() != "swapping\n":
            status = swapper.wait()
            self.skipTest(f"renameat2(RENAME_EXCHANGE) fails here: {os.strerror(status)}")
        return swapper

    def test_no_run_writes_through_a_link_swapped_in_on_its_path(self):
        swapper = self.start_swapping()
        statuses = set()
        wins = 0
        for _ in range(ROUNDS):
            result = screen.run_piped([DECEMBER, "out/today.txt", "runbbs"], self.folder.path)
            statuses.add(result.returncode)
            if self.etc.read("today.txt") != b"precious\n":
                wins += 1
                self.etc.write("today.txt", b"precious\n")
        self.assertIsNone(swapper.poll(), "the swapping stopped")
        self.assertEqual(wins, 0, f"the outside file was written in {wins} of {ROUNDS} runs")
        # Written into the folder, or refused with the general failure report.
        self.assertLessEqual(statuses, {0, 1})
        self.assertEqual(self.etc.listing(), ["today.txt"])


if __name__ == "__main__":
    unittest.main()
