"""The program at the system's limits: no free file handle, a file-size limit,
an occasion file of gigabytes without a line end, occasion files that are no
regular files, and devices as the bulletin path. Every one ends in its report
with exit status 1, never in a crash, a hang or a death by SIGXFSZ. And a
month file past 4 GiB is read to its end.

ANSCBBS_LIMITS_GIGABYTES (default 0.25) sets the size of the huge occasion
file; the long campaign runs with several gigabytes."""

import os
import re
import resource
import signal
import subprocess
import termios
import time
import unittest

import screen
from screen import crlf

DATE = "--date=2024-03-05"  # a Tuesday in March: the month file is Mar.dat
HEADER = crlf(*screen.bulletin_header("Tuesday Mar 05, 2024"))
MONTH = crlf("B03051985 Ann", "S0305     Club night", "B0306     Not today")
LOCAL = crlf("S0305     Local night")
LOCATION = r"([0-9A-F]{4}:[0-9A-F]{4})"
HUGE_GIGABYTES = float(os.environ.get("ANSCBBS_LIMITS_GIGABYTES", "0.25"))
# Memory beyond the program's own peak in a run over tiny files: more than
# this and it must be holding the file.
EXTRA_MEMORY_BOUND_KB = 8 * 1024
# Under valgrind (scripts/valgrind) the file handles are partly valgrind's;
# the sanitizers' runtime needs free handles of its own for its checks (it
# then reports a false "invalid vptr").
UNDER_VALGRIND = os.environ.get("ANSCBBS_UNDER_VALGRIND") == "1"
with open(screen.BINARY, "rb") as _binary:
    SANITIZED = b"__ubsan_handle" in _binary.read()
HANDLES_OF_ITS_OWN = "valgrind and the sanitizers need free file handles of their own"
# Seconds after which a run has hung: it never waits for anything here, but
# reading the huge file takes its time.
HANG_GUARD = 60 + 30 * HUGE_GIGABYTES
# The marks a 32-bit file offset or count of bytes fails or wraps at.
MARKS = (1 << 31, 1 << 32)


def general_report(text):
    """The general failure report's line, with the line ends around it."""
    return re.compile(rb"\r?\n" + re.escape(text.encode()) +
                      rb" in line No line number in module ANSCMAIN at address " +
                      LOCATION.encode() + rb"\r?\n")


def data_file_report(name):
    return f"Data file: {name} missing.\n\nPress any key...\n".encode()


def run(folder, args, rlimits=(), stdin=subprocess.DEVNULL, input=None, timeout=HANG_GUARD):
    """The program with pipes, under the given resource limits; SIGXFSZ and
    SIGPIPE have their default actions in it, as from any shell."""

    def limit():
        for which, value in rlimits:
            resource.setrlimit(which, (value, value))

    env = dict(os.environ)
    env.pop("NO_COLOR", None)
    if input is not None:
        stdin = None  # a pipe that run() fills
    return subprocess.run([*screen.COMMAND, *args], cwd=folder, stdin=stdin, input=input,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit,
                          restore_signals=True, timeout=timeout, env=env)


class LimitedRun(unittest.TestCase):
    def setUp(self):
        self.folder = screen.TempFolder(self)
        self.folder.write("Mar.dat", MONTH)
        self.folder.write("local.dat", LOCAL)

    def path(self, name):
        return os.path.join(self.folder.path, name)

    def complete_bulletin(self):
        result = run(self.folder.path, [DATE, "full.txt", "runbbs"])
        self.assertEqual(result.returncode, 0, result)
        return self.folder.read("full.txt")


@screen.skip_on_windows("a limit on descriptors (RLIMIT_NOFILE) is POSIX's: wine's handles "
                        "are not the program's descriptors")
class FileHandles(LimitedRun):
    @unittest.skipIf(UNDER_VALGRIND or SANITIZED, HANDLES_OF_ITS_OWN)
    def test_no_free_handle_for_the_local_file_is_too_many_files(self):
        # The limit must come after the program has loaded its libraries: it
        # is set while ADD mode waits for the line.
        program = subprocess.Popen([*screen.COMMAND, "add"], cwd=self.folder.path,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.addCleanup(program.kill)
        shown = b""
        while b"LMMDDYYYYZ<Message>\n" not in shown:
            chunk = program.stdout.read1(4096)
            self.assertTrue(chunk, shown)
            shown += chunk
        resource.prlimit(program.pid, resource.RLIMIT_NOFILE, (3, 3))
        out, _ = program.communicate(b"B0305     Ann\n", timeout=HANG_GUARD)
        self.assertEqual(program.returncode, 1)
        m = general_report("Too many files").search(out)
        self.assertIsNotNone(m, out)
        self.assertNotIn(b"Date has been added", out)
        self.assertEqual(self.folder.read("local.dat"), LOCAL)

    @unittest.skipIf(UNDER_VALGRIND or SANITIZED, HANDLES_OF_ITS_OWN)
    @unittest.skipUnless(screen.WRITE, screen.KNOWS_WRITE)
    def test_no_free_handle_for_the_bulletin_is_too_many_files(self):
        # The bulletin run waits for nothing, so the terminal's output is
        # stopped (XOFF) until the limit is set: the program then sits in its
        # first write, clearing the screen, with its libraries loaded.
        term = screen.shell(self, f'stty ixon; echo READY; read -r _; '
                            f'exec {screen.SHELL_COMMAND} {DATE} out.txt runbbs',
                            cwd=self.folder.path)
        term.wait_for("READY")
        term.send("\x13")
        term.send("\n")
        pid = term.child.pid
        deadline = time.monotonic() + screen.DEFAULT_TIMEOUT
        while not self.in_write_to_terminal(pid):
            self.assertLess(time.monotonic(), deadline, "the program never blocked in its write")
            time.sleep(0.01)
        resource.prlimit(pid, resource.RLIMIT_NOFILE, (3, 3))
        term.send("\x11")
        term.wait_for("Too many files in line No line number in module ANSCMAIN at address")
        term.wait_for("Hit any key to return to system")
        # Keys typed before the wait begins are dropped: wait for raw mode.
        deadline = time.monotonic() + screen.DEFAULT_TIMEOUT
        while termios.tcgetattr(term.child.child_fd)[3] & termios.ICANON:
            self.assertLess(time.monotonic(), deadline, "the wait for a key never began")
            term.pump(0.02)
        term.type_keys("x")
        self.assertEqual(term.wait_exit(), 1)
        self.assertFalse(os.path.exists(self.path("out.txt")))

    @staticmethod
    def in_write_to_terminal(pid):
        try:
            if os.readlink(f"/proc/{pid}/exe") != screen.EXECUTABLE:
                return False
        except OSError:
            return False
        fields = screen.system_call(pid)
        return fields is not None and fields[:2] == [screen.WRITE, "0x1"]  # write(1, ...)


@screen.skip_on_windows("a file size limit (RLIMIT_FSIZE) is POSIX's")
class FileSizeLimit(LimitedRun):
    def test_limit_is_disk_full_in_each_phase_and_never_a_signal(self):
        full = self.complete_bulletin()
        cases = [
            # (what, limit in bytes, report, bulletin left)
            ("in the header", 100, general_report("Disk full"), full[:100]),
            ("in the month entries", len(HEADER) + 20, data_file_report("local.dat"),
             full[:len(HEADER) + 20]),
            ("in the trailer", len(full) - 3, data_file_report("local.dat"), full[:-3]),
        ]
        for what, limit, report, left in cases:
            with self.subTest(what):
                result = run(self.folder.path, [DATE, "out.txt", "runbbs"],
                             rlimits=[(resource.RLIMIT_FSIZE, limit)])
                self.assertNotEqual(result.returncode, -signal.SIGXFSZ, "killed by SIGXFSZ")
                self.assertEqual(result.returncode, 1, result)
                if isinstance(report, bytes):
                    self.assertEqual(result.stdout, report)
                else:
                    self.assertTrue(report.fullmatch(result.stdout), result.stdout)
                self.assertEqual(self.folder.read("out.txt"), left)
                self.assertEqual(self.folder.read("Mar.dat"), MONTH)
                self.assertEqual(self.folder.read("local.dat"), LOCAL)

    def test_add_at_the_limit_leaves_local_dat_as_it_was(self):
        entry = b"B0305     Ann Example, one line too many"
        for what, old in (("after the last line", LOCAL),
                          ("over an end-of-file mark", LOCAL + b"\x1a")):
            with self.subTest(what):
                self.folder.write("local.dat", old)
                # Room for part of the line: the write comes out short, then fails.
                result = self.add_under_limit(entry, len(LOCAL) + 10)
                self.assertNotEqual(result.returncode, -signal.SIGXFSZ, "killed by SIGXFSZ")
                self.assertEqual(result.returncode, 1, result)
                self.assertRegex(result.stdout, re.compile(
                    rb"\n\r?\nDisk full in line No line number in module ANSCMAIN at address "
                    + LOCATION.encode() + rb"\r?\n$"))
                self.assertNotIn(b"Date has been added", result.stdout)
                self.assertEqual(self.folder.read("local.dat"), old, "no part of the line stays")

    def add_under_limit(self, entry, limit):
        return run(self.folder.path, ["add"], input=entry + b"\n",
                   rlimits=[(resource.RLIMIT_FSIZE, limit)])


class HugeOccasionFile(LimitedRun):
    def run_to_the_report(self, args):
        """The program to the end of its data-file report, which waits for no
        key with its output not a terminal: its output and its peak memory."""
        program = subprocess.Popen([*screen.COMMAND, *args], cwd=self.folder.path,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: program.returncode is None and program.kill())
        shown = b""
        deadline = time.monotonic() + HANG_GUARD
        while b"Press any key...\n" not in shown:
            self.assertLess(time.monotonic(), deadline, "no report")
            chunk = program.stdout.read1(4096)
            self.assertTrue(chunk, shown)
            shown += chunk
        shown += program.stdout.read()
        program.stdout.close()
        # The peak of this one child, as the kernel counts it when it is reaped.
        _, status, usage = os.wait4(program.pid, 0)
        program.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(program.returncode, 1)
        return shown, usage.ru_maxrss

    def baseline_memory_kb(self):
        """The peak memory of a run over tiny files that ends in the same report."""
        folder = screen.TempFolder(self)
        folder.write("Mar.dat", MONTH)
        saved, self.folder = self.folder, folder
        try:
            _, peak = self.run_to_the_report([DATE, "out.txt", "runbbs"])
        finally:
            self.folder = saved
        return peak

    def test_a_line_without_end_goes_to_the_report_in_little_memory(self):
        # 100 MB of one letter: the line passes the length limit long before
        # the end of the file.
        with open(self.path("Mar.dat"), "wb") as f:
            block = b"x" * (1 << 20)
            for _ in range(100):
                f.write(block)
        out, peak = self.run_to_the_report([DATE, "out.txt", "runbbs"])
        self.assertEqual(out, data_file_report("Mar.dat"))
        self.assertLess(peak, self.baseline_memory_kb() + EXTRA_MEMORY_BOUND_KB)
        self.assertEqual(self.folder.read("out.txt"), HEADER)

    def test_gigabytes_of_dropped_bytes_are_streamed_to_the_overlong_line(self):
        # Holes read as 00h, which is dropped: the whole file is one line that
        # only its last 40,000 letters make too long.
        size = int(HUGE_GIGABYTES * (1 << 30))
        if UNDER_VALGRIND:
            size = min(size, 16 << 20)  # valgrind reads a few megabytes a second
        with open(self.path("local.dat"), "wb") as f:
            f.truncate(size)
            f.seek(size)
            f.write(LOCAL[:12] + b"y" * 40000)
        out, peak = self.run_to_the_report([DATE, "out.txt", "runbbs"])
        self.assertEqual(out, data_file_report("local.dat"))
        self.assertLess(peak, self.baseline_memory_kb() + EXTRA_MEMORY_BOUND_KB)
        full = crlf(*screen.bulletin_header("Tuesday Mar 05, 2024"),
                    "@X0B Born @X0C1985:@X0B Ann", "@X0B           Club night")
        self.assertEqual(self.folder.read("out.txt"), full)


class MonthFilePastFourGibibytes(LimitedRun):
    @unittest.skipIf(UNDER_VALGRIND, "valgrind reads a few megabytes a second, 4 GiB in hours")
    def test_occasions_across_and_past_the_marks_are_found(self):
        # A sparse file: its holes read as 00h, which is dropped, between
        # occasion lines before the marks of 2 GiB and 4 GiB, across each
        # and past each. A 32-bit program (armhf) reads it with 64-bit file
        # offsets or not at all.
        lines = [(0, "B03051985 Ann")]
        for mark, name in zip(MARKS, ("2 GiB", "4 GiB")):
            lines += [(mark - 8, f"S0305     Across {name}"),
                      (mark + 4096, f"S0305     Past {name}")]
        lines.append((MARKS[-1] + (1 << 20), "B03052000 Last, past 4 GiB"))
        with open(self.path("Mar.dat"), "wb") as f:
            for offset, line in lines:
                f.seek(offset)
                f.write(crlf(line))
        self.assertGreater(os.path.getsize(self.path("Mar.dat")), MARKS[-1])
        result = run(self.folder.path, [DATE, "out.txt", "runbbs"],
                     timeout=60 + 30 * os.path.getsize(self.path("Mar.dat")) / (1 << 30))
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
        bulletin = self.folder.read("out.txt")
        # The same lines, one after another, give the same bulletin.
        self.folder.write("Mar.dat", crlf(*(line for _, line in lines)))
        self.assertEqual(bulletin, self.complete_bulletin())
        for _, line in lines[1:]:
            self.assertIn(line.split(maxsplit=1)[1].encode(), bulletin)


class NotARegularFile(LimitedRun):
    def test_each_kind_is_refused_at_once_naming_the_file(self):
        def directory(path):
            os.mkdir(path)

        def fifo(path):
            os.mkfifo(path)  # no one ever writes to it

        def device(path):
            os.symlink("/dev/zero", path)

        def terminal_device(path):
            os.symlink("/dev/tty", path)

        header_and_month = HEADER + crlf("@X0B Born @X0C1985:@X0B Ann", "@X0B           Club night")
        for kind, make in (("directory", directory), ("FIFO", fifo), ("/dev/zero", device),
                           ("/dev/tty", terminal_device)):
            for name, left in (("Mar.dat", HEADER), ("local.dat", header_and_month)):
                with self.subTest(kind=kind, file=name):
                    folder = screen.TempFolder(self)
                    folder.write("Mar.dat", MONTH)
                    folder.write("local.dat", LOCAL)
                    os.remove(os.path.join(folder.path, name))
                    make(os.path.join(folder.path, name))
                    result = run(folder.path, [DATE, "out.txt", "runbbs"])
                    self.assertEqual(result.returncode, 1, result)
                    self.assertEqual(result.stdout, data_file_report(name))
                    self.assertEqual(folder.read("out.txt"), left)


class DeviceAsBulletin(LimitedRun):
    def test_dev_full_is_disk_full_and_dev_null_works(self):
        result = run(self.folder.path, [DATE, "/dev/full", "runbbs"])
        self.assertEqual(result.returncode, 1, result)
        self.assertTrue(general_report("Disk full").fullmatch(result.stdout), result.stdout)

        result = run(self.folder.path, [DATE, "/dev/null", "runbbs"])
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(self.folder.read("local.dat"), LOCAL)


if __name__ == "__main__":
    unittest.main()
