"""ADD runs and bulletin runs at the same time on one local.dat, as on a BBS
with several nodes: every added line lands once and whole, the lines already
there stay, and every bulletin holds whole lines only, with the local lines
it saw being the file's lines up to some added one. And bulletin runs into
one bulletin file at the same time (a nightly timer and a hand-started run):
each waits for the other and the file is always one whole bulletin.

ANSCBBS_CONCURRENCY_ROUNDS (default 3) sets how many rounds run; the rounds of
runs into one bulletin are ten times as many."""

import os
import subprocess
import unittest

import screen
from screen import crlf, lines_of

DATE = "--date=2024-03-05"  # a Tuesday in March
ROUNDS = int(os.environ.get("ANSCBBS_CONCURRENCY_ROUNDS", "3"))
ADD_RUNS = 24
BULLETIN_RUNS = 12
HANG_GUARD = 120


def entry_line(line):
    """The bulletin's entry line for the occasion lines these tests use:
    birthdays with a year and occasions without one."""
    if line.startswith(b"B"):
        return b"@X0B Born @X0C" + line[5:9] + b":@X0B " + line[10:]
    return b"@X0B           " + line[10:]


class ManyNodes(unittest.TestCase):
    def setUp(self):
        self.folder = screen.TempFolder(self)
        self.folder.write("Mar.dat", crlf("B03051985 Ann", "S0305     Club night"))
        # Enough lines that a bulletin reads local.dat in several blocks, with
        # today's lines among them and long lines that cross block ends.
        old = []
        for i in range(8000):
            day = "0305" if i % 10 == 0 else "0306"
            old.append(f"S{day}     old line {i} " + "x" * (i % 240))
        self.old_lines = [line.encode() for line in old]

    def start(self, args, stdin=b""):
        """The program with stdin and stdout piped; stdin's bytes already in
        the pipe and its end closed, so that it starts at once."""
        read_end, write_end = os.pipe()
        os.write(write_end, stdin)
        os.close(write_end)
        try:
            return subprocess.Popen([*screen.COMMAND, *args], cwd=self.folder.path, stdin=read_end,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        finally:
            os.close(read_end)

    def round(self, number, end_mark):
        old = crlf(*self.old_lines) + (b"\x1a" if end_mark else b"")
        self.folder.write("local.dat", old)
        added = [f"B0305{1900 + i} added {number}-{i} ".encode() + b"y" * (17 * i % 230)
                 for i in range(ADD_RUNS)]
        adds, bulletins = [], []
        # Interleaved starts, so that reads and appends overlap.
        for i in range(max(ADD_RUNS, BULLETIN_RUNS)):
            if i < ADD_RUNS:
                adds.append((self.start(["add"], stdin=added[i] + b"\n"), added[i]))
            if i < BULLETIN_RUNS:
                bulletins.append(self.start([DATE, f"out{i}.txt", "runbbs"]))
        for program, line in adds:
            out, err = program.communicate(timeout=HANG_GUARD)
            self.assertEqual(program.returncode, 0, (line, out, err))
            self.assertTrue(out.endswith(b"Date has been added to LOCAL.DAT file.\n"), out)
        for program in bulletins:
            out, err = program.communicate(timeout=HANG_GUARD)
            self.assertEqual(program.returncode, 0, (out, err))

        # local.dat: the old lines, then every added line once, whole.
        final = lines_of(self.folder.read("local.dat"))
        self.assertEqual(final[:len(self.old_lines)], self.old_lines)
        appended = final[len(self.old_lines):]
        self.assertCountEqual(appended, added, "an added line lost, torn or doubled")

        # Each bulletin: whole lines; its local entries are those of the file's
        # lines of today up to some appended line, in the file's order.
        header = crlf(*screen.bulletin_header("Tuesday Mar 05, 2024"))
        month = [b"@X0B Born @X0C1985:@X0B Ann", b"@X0B           Club night"]
        todays_old = [entry_line(line) for line in self.old_lines if line[1:5] == b"0305"]
        todays_added = [entry_line(line) for line in appended]
        for i in range(BULLETIN_RUNS):
            with self.subTest(round=number, bulletin=i):
                data = self.folder.read(f"out{i}.txt")
                self.assertTrue(data.startswith(header))
                lines = lines_of(data[len(header):])
                self.assertEqual(lines[:2], month)
                self.assertEqual(lines[2:4], [b" ", b"@X0EOf local interest....@X0B"])
                self.assertEqual(lines[-3:], [b" ", b" ", b"RUNBBS"])
                local = lines[4:-3]
                self.assertEqual(local[:len(todays_old)], todays_old)
                seen = local[len(todays_old):]
                self.assertEqual(seen, todays_added[:len(seen)], "not a prefix of the file")

    def test_adds_and_bulletins_at_once_lose_and_tear_nothing(self):
        for number in range(ROUNDS):
            # Every other round starts from a file that ends in an end-of-file
            # mark, which the first append writes over.
            self.round(number, end_mark=number % 2 == 1)


class OneBulletinFile(unittest.TestCase):
    setUp = ManyNodes.setUp
    start = ManyNodes.start

    def test_runs_into_one_bulletin_file_write_it_whole_in_turn(self):
        self.folder.write("local.dat", crlf(*self.old_lines))
        single = self.start([DATE, "single.txt", "runbbs"])
        single.communicate(timeout=HANG_GUARD)
        self.assertEqual(single.returncode, 0)
        expected = self.folder.read("single.txt")
        os.chmod(os.path.join(self.folder.path, "single.txt"), 0o640)
        for number in range(10 * ROUNDS):
            runs = [self.start([DATE, "single.txt", "runbbs"]) for _ in range(2)]
            for program in runs:
                out, err = program.communicate(timeout=HANG_GUARD)
                with self.subTest(round=number):
                    self.assertEqual(program.returncode, 0, (out, err))
                    self.assertEqual(out, b"")
            with self.subTest(round=number):
                self.assertEqual(self.folder.read("single.txt"), expected)
        # Emptied and written again, never replaced: the file keeps its mode.
        mode = os.stat(os.path.join(self.folder.path, "single.txt")).st_mode & 0o777
        self.assertEqual(mode, 0o640)


if __name__ == "__main__":
    unittest.main()
