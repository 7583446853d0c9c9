"""ADD on a file system without locks (flock fails with ENOLCK, simulated by a
preloaded library): lines appended at once by many runs all land, once and
whole, since each goes to the file's end in one write; a line that would
have to be written inside the file (over a padding of 1Ah bytes) is refused
rather than risked; and no line is confirmed that is not in the file.

ANSCBBS_LOCKLESS_ROUNDS (default 5) sets how many rounds of 20 runs run."""

import os
import subprocess
import unittest

import screen
from screen import crlf, lines_of

FLOCK_WITHOUT_LOCKS = os.environ.get("ANSCBBS_FLOCK_WITHOUT_LOCKS_LIBRARY")
CONFIRMATION = b"Date has been added to LOCAL.DAT file.\n"
ROUNDS = int(os.environ.get("ANSCBBS_LOCKLESS_ROUNDS", "5"))
RUNS = 20
HANG_GUARD = 120


def start_add(folder, line):
    """ADD with the line already in its input pipe, so that it starts at once."""
    read_end, write_end = os.pipe()
    os.write(write_end, line + b"\n")
    os.close(write_end)
    try:
        return subprocess.Popen([*screen.COMMAND, "add"], cwd=folder.path, stdin=read_end,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=screen.preloaded(FLOCK_WITHOUT_LOCKS))
    finally:
        os.close(read_end)


@screen.skip_on_windows("a library preloaded into the program (LD_PRELOAD) is POSIX's")
@unittest.skipUnless(FLOCK_WITHOUT_LOCKS, "needs the preloaded library that fails flock")
class LocklessAdd(unittest.TestCase):
    def test_concurrent_adds_store_every_confirmed_line_once(self):
        folder = screen.TempFolder(self)
        # Enough lines that each run's scan of the file takes a while, so the
        # runs overlap between finding the end and writing.
        old = [f"S0306     old line {i} ".encode() + b"x" * (i % 200) for i in range(8000)]
        folder.write("local.dat", crlf(*old))
        confirmed, stored = 0, 0
        for number in range(ROUNDS):
            before = lines_of(folder.read("local.dat"))
            added = [f"B0305{1900 + i} added {number}-{i} ".encode() + b"y" * (13 * i % 200)
                     for i in range(RUNS)]
            runs = [(start_add(folder, line), line) for line in added]
            confirmed_now = []
            for program, line in runs:
                out, err = program.communicate(timeout=HANG_GUARD)
                with self.subTest(round=number, line=line):
                    self.assertEqual(program.returncode, 0, (out, err))
                    self.assertTrue(out.endswith(CONFIRMATION), out[-200:])
                if program.returncode == 0 and out.endswith(CONFIRMATION):
                    confirmed_now.append(line)
            final = lines_of(folder.read("local.dat"))
            self.assertEqual(final[:len(before)], before, "a line already there changed")
            appended = final[len(before):]
            for line in confirmed_now:
                with self.subTest(round=number, line=line):
                    self.assertEqual(appended.count(line), 1, "confirmed, stored not once")
            with self.subTest(round=number):
                self.assertEqual(set(appended) - set(added), set(), "torn lines")
            confirmed += len(confirmed_now)
            stored += sum(1 for line in confirmed_now if appended.count(line) == 1)
        self.assertEqual((confirmed, stored), (ROUNDS * RUNS, ROUNDS * RUNS),
                         "(confirmed, stored once)")

    def test_placing_inside_the_file_is_refused(self):
        line = b"B0305     Ann"
        # (local.dat, what it holds afterwards, exit status, the line on standard error)
        padded = crlf("S0101     Old") + b"\x1a" * 100
        cases = [
            ("padded with 1Ah", padded, padded, 1,
             b"anscbbs: local.dat: without file locks here, the line cannot be written over the "
             b"end-of-file marks (1Ah) from byte 15; nothing was added\n"),
            ("one 1Ah at the end", b"S0101     Old\r\n\x1a", b"S0101     Old\r\n\x1a", 1,
             b"anscbbs: local.dat: without file locks here, the line cannot be written over the "
             b"end-of-file marks (1Ah) from byte 15; nothing was added\n"),
            ("a last line without its end", b"S0101     Old",
             b"S0101     Old\r\n" + line + b"\r\n", 0, b""),
            ("empty", b"", line + b"\r\n", 0, b""),
        ]
        for name, before, after, status, error in cases:
            with self.subTest(local=name):
                folder = screen.TempFolder(self)
                folder.write("local.dat", before)
                program = start_add(folder, line)
                out, err = program.communicate(timeout=HANG_GUARD)
                self.assertEqual(program.returncode, status, (out, err))
                self.assertEqual(err, error)
                self.assertEqual(out.endswith(CONFIRMATION), status == 0, out[-200:])
                self.assertEqual(folder.read("local.dat"), after)


if __name__ == "__main__":
    unittest.main()
