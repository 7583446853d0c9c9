"""The bulletin held through the one descriptor that took its lock, from the
take to the trailer: a file another program renames over the bulletin, or
its removal, while the run goes on leaves the new file alone and ends the run
with exit status 1; runs into one bulletin where locks are POSIX record locks
(which any close of the file lets go) still write it whole in turn; the
bulletin is opened once; and a run that finds no free file handle leaves no
new empty bulletin behind.

The programs are held at a point of the run by a preloaded library
(tests/support/hold_at_open.cpp), and the record locks are another
(tests/support/posix_record_locks.cpp). ANSCBBS_RECORD_LOCK_ROUNDS (default
40) sets how many pairs of runs share one bulletin under record locks."""

import os
import re
import resource
import select
import shutil
import subprocess
import tempfile
import unittest

import screen
from screen import crlf

DATE = "--date=2024-03-05"  # a Tuesday in March: the month file is Mar.dat
HOLD_AT_OPEN = os.environ.get("ANSCBBS_HOLD_AT_OPEN_LIBRARY")
RECORD_LOCKS = os.environ.get("ANSCBBS_POSIX_RECORD_LOCKS_LIBRARY")
ROUNDS = int(os.environ.get("ANSCBBS_RECORD_LOCK_ROUNDS", "40"))
HANG_GUARD = 60
with open(screen.BINARY, "rb") as _binary:
    SANITIZED = b"__ubsan_handle" in _binary.read()
LOST = (b"anscbbs: 'OUT.TXT' no longer names the bulletin written: another program replaced "
        b"or removed the file during the run\n")


def preloaded(library):
    """The environment of a program with library preloaded, colours allowed."""
    env = screen.preloaded(library)
    env.pop("NO_COLOR", None)
    return env


class HeldRun:
    """The program, held at each open of a file named `name` until
    release() is called; at_hold() waits until it is held there, and tells
    whether it got there before the program ended."""

    def __init__(self, test_case, folder, args, name):
        self._tell_read, tell_write = os.pipe()
        wait_read, self._wait_write = os.pipe()
        env = preloaded(HOLD_AT_OPEN)
        env.update({"ANSCBBS_HOLD_AT_OPEN": name, "ANSCBBS_HOLD_TELL": str(tell_write),
                    "ANSCBBS_HOLD_WAIT": str(wait_read)})
        self.program = subprocess.Popen([*screen.COMMAND, *args], cwd=folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, pass_fds=(tell_write, wait_read))
        os.close(tell_write)
        os.close(wait_read)
        test_case.addCleanup(self._clean_up)

    def at_hold(self):
        ready, _, _ = select.select([self._tell_read], [], [], HANG_GUARD)
        assert ready, "the program was never held"
        return os.read(self._tell_read, 1) == b"h"

    def release(self):
        os.write(self._wait_write, b"g")

    def finish(self):
        out, err = self.program.communicate(timeout=HANG_GUARD)
        return self.program.returncode, out, err

    def _clean_up(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        os.close(self._tell_read)
        os.close(self._wait_write)


def run(folder, args, env=None, preexec_fn=None):
    return subprocess.run([*screen.COMMAND, *args], cwd=folder, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                          preexec_fn=preexec_fn, timeout=HANG_GUARD)


class Bulletin(unittest.TestCase):
    def setUp(self):
        self.folder = screen.TempFolder(self)
        self.folder.write("Mar.dat", crlf("B03051985 Ann", "S0305     Club night"))
        self.folder.write("local.dat", crlf("S0305     Local night"))
        done = run(self.folder.path, [DATE, "complete.txt", "runbbs"])
        self.assertEqual(done.returncode, 0, done)
        self.complete = self.folder.read("complete.txt")

    def path(self, name):
        return os.path.join(self.folder.path, name)


@screen.skip_on_windows("a library preloaded into the program (LD_PRELOAD) is POSIX's")
@unittest.skipUnless(HOLD_AT_OPEN, "needs the hold library (ctest sets its path)")
class ReplacedBulletin(Bulletin):
    """Between the passes (held as the local file is opened) another program
    renames a file over the bulletin or removes it. A second name kept for
    the file the run took shows what the run wrote into it."""

    def held_between_the_passes(self, act):
        self.folder.write("out.txt", b"an earlier bulletin\r\n")
        os.link(self.path("out.txt"), self.path("taken.txt"))
        held = HeldRun(self, self.folder.path, [DATE, "OUT.TXT", "runbbs"], "local.dat")
        self.assertTrue(held.at_hold())
        # The month's entries are in the file already: the pass wrote them out.
        self.assertTrue(self.complete.startswith(self.folder.read("taken.txt")))
        self.assertIn(b"Ann", self.folder.read("taken.txt"))
        act()
        held.release()
        return held.finish()

    def test_a_file_renamed_over_the_bulletin_is_left_alone_and_the_run_fails(self):
        foreign = b"another program's file\r\n"

        def rename_over():
            self.folder.write("foreign.txt", foreign)
            os.rename(self.path("foreign.txt"), self.path("out.txt"))

        status, out, err = self.held_between_the_passes(rename_over)
        self.assertEqual((status, out, err), (1, b"", LOST))
        self.assertEqual(self.folder.read("out.txt"), foreign)
        self.assertEqual(self.folder.read("taken.txt"), self.complete)

    def test_a_bulletin_removed_during_the_run_is_not_made_again_and_the_run_fails(self):
        status, out, err = self.held_between_the_passes(lambda: os.remove(self.path("out.txt")))
        self.assertEqual((status, out, err), (1, b"", LOST))
        self.assertFalse(os.path.exists(self.path("out.txt")))
        self.assertEqual(self.folder.read("taken.txt"), self.complete)

    def test_a_bulletin_left_where_it_is_ends_the_run_as_ever(self):
        status, out, err = self.held_between_the_passes(lambda: None)
        self.assertEqual((status, out, err), (0, b"", b""))
        self.assertEqual(self.folder.read("out.txt"), self.complete)


@screen.skip_on_windows("a library preloaded into the program (LD_PRELOAD) is POSIX's")
@unittest.skipUnless(RECORD_LOCKS, "needs the record-lock library (ctest sets its path)")
class RecordLocks(Bulletin):
    def test_runs_into_one_bulletin_under_record_locks_write_it_whole_in_turn(self):
        # Enough local lines that the runs' steps overlap: with the lock let go
        # at the first close, about three rounds in five spoil the bulletin.
        lines = [f"S030{5 + i % 2}     local line {i} " + "x" * (i % 200) for i in range(30000)]
        self.folder.write("local.dat", crlf(*lines))
        env = preloaded(RECORD_LOCKS)
        first = run(self.folder.path, [DATE, "single.txt", "runbbs"], env=env)
        self.assertEqual(first.returncode, 0, first)
        expected = self.folder.read("single.txt")
        spoilt = []
        for number in range(ROUNDS):
            runs = [subprocess.Popen([*screen.COMMAND, DATE, "single.txt", "runbbs"],
                                     cwd=self.folder.path, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                    for _ in range(2)]
            for program in runs:
                out, err = program.communicate(timeout=HANG_GUARD)
                self.assertEqual((program.returncode, out, err), (0, b"", b""), number)
            if self.folder.read("single.txt") != expected:
                spoilt.append(number)
        self.assertEqual(spoilt, [], f"{len(spoilt)} of {ROUNDS} rounds left a spoilt bulletin")


@screen.skip_on_windows("strace sees wine's system calls, not the program's opens")
class OneOpen(Bulletin):
    @unittest.skipUnless(shutil.which("strace"), "needs strace")
    def test_the_bulletin_is_opened_once_and_closed_once(self):
        self.folder.write("out.txt", b"an earlier bulletin\r\n")
        with tempfile.TemporaryDirectory() as logs:
            log = os.path.join(logs, "trace")
            traced = subprocess.run(["strace", "-f", "-qq", "-o", log, "-e",
                                     "trace=open,openat,openat2,creat,truncate,rename,close",
                                     *screen.COMMAND, DATE, "OUT.TXT", "runbbs"],
                                    cwd=self.folder.path, stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=HANG_GUARD)
            if traced.returncode != 0 and b"ptrace" in traced.stderr:
                self.skipTest("strace cannot trace here: " + traced.stderr.decode())
            self.assertEqual(traced.returncode, 0, traced)
            with open(log) as f:
                calls = f.read()
        # An O_PATH descriptor (the look at whether the name still leads to
        # the file) does no I/O, and its close lets no record lock go.
        opens = [m for m in re.finditer(
            r'^\d+ +(?:open|openat|openat2|creat)\(.*"out\.txt"(.*) = (\d+)$', calls, re.M)
            if "O_PATH" not in m.group(1)]
        self.assertEqual(len(opens), 1, calls)
        after = calls[opens[0].end():]
        closes = re.findall(rf"^\d+ +close\({opens[0].group(2)}\)", after, re.M)
        self.assertEqual(len(closes), 1, calls)
        self.assertNotRegex(calls, r"(?m)^\d+ +truncate\(")
        self.assertEqual(self.folder.read("out.txt"), self.complete)


@unittest.skipIf(SANITIZED, "the sanitizers need free file handles of their own")
class TooFewHandles(Bulletin):
    def test_no_limit_on_handles_leaves_a_new_empty_bulletin(self):
        # Each limit from the one at which the program cannot even start to
        # one at which the whole run fits.
        for limit in range(3, 12):
            with self.subTest(limit=limit):
                if os.path.exists(self.path("out.txt")):
                    os.remove(self.path("out.txt"))
                result = run(self.folder.path, [DATE, "out.txt", "runbbs"],
                             preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE,
                                                                   (limit, limit)))
                if b"Too many files in line" in result.stdout:
                    self.assertEqual(result.returncode, 1)
                    self.assertFalse(os.path.exists(self.path("out.txt")), result)
                elif os.path.exists(self.path("out.txt")):
                    # The file was opened: what the run went on to write is in it.
                    written = self.folder.read("out.txt")
                    self.assertTrue(written and self.complete.startswith(written), result)
        self.assertEqual(
            run(self.folder.path, [DATE, "out.txt", "runbbs"]).returncode, 0)

    @screen.skip_on_windows("a library preloaded into the program (LD_PRELOAD) is POSIX's")
    @unittest.skipUnless(HOLD_AT_OPEN, "needs the hold library (ctest sets its path)")
    def test_no_handle_free_at_any_open_of_the_bulletin_leaves_it_as_it_was(self):
        # At each open of the bulletin in turn the run is held and its limit
        # of handles brought down to the three standard streams.
        for start in (None, b"an earlier bulletin\r\n"):
            for opening in range(1, 5):
                with self.subTest(earlier=start is not None, opening=opening):
                    if os.path.exists(self.path("out.txt")):
                        os.remove(self.path("out.txt"))
                    if start is not None:
                        self.folder.write("out.txt", start)
                    held = HeldRun(self, self.folder.path, [DATE, "out.txt", "runbbs"],
                                   "out.txt")
                    reached = True
                    for hold in range(1, opening + 1):
                        if not held.at_hold():
                            reached = False
                            break
                        if hold == opening:
                            resource.prlimit(held.program.pid, resource.RLIMIT_NOFILE, (3, 3))
                        held.release()
                    status, out, _ = held.finish()
                    if not reached:
                        self.assertEqual(status, 0)
                        self.assertGreater(opening, 1, "the bulletin was never opened")
                        break
                    self.assertEqual(status, 1)
                    self.assertIn(b"Too many files in line", out)
                    if start is None:
                        self.assertFalse(os.path.exists(self.path("out.txt")))
                    else:
                        self.assertEqual(self.folder.read("out.txt"), start)


if __name__ == "__main__":
    unittest.main()
