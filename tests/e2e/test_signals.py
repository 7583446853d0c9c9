"""Signals while the program has the terminal in raw mode: every signal whose
default action ends a program ends it by that signal, SIGTSTP stops it until
SIGCONT, while either failure report waits for a key and while ADD mode
edits a line. Afterwards the terminal's settings are what they were (stty -g
in the same terminal), the colours are reset, and local.dat holds no partial
line.

The program runs under a small job-control shell (LAUNCHER) that, unlike an
interactive bash, never restores the terminal's settings itself: whatever the
settings are after the program, the program left them so."""

import json
import os
import re
import signal
import termios
import time
import unittest

import screen
from screen import crlf

DATE = "--date=2024-03-05"  # a Tuesday in March: the month file is Mar.dat
HEADER = crlf(*screen.bulletin_header("Tuesday Mar 05, 2024"))
OLD_LOCAL = crlf("S0101     New Year's Day at the club")

# Runs the program (argv[1:]) as the foreground job of the terminal, as a
# shell does: own process group, the terminal handed to it; a stop hands the
# terminal back, prints the settings, and "fg" on standard input continues it.
LAUNCHER = r"""
import json, os, resource, signal, subprocess, sys
def settings(tag):
    out = subprocess.run(["stty", "-g"], stdout=subprocess.PIPE).stdout.decode().strip()
    print(tag + " <" + out + ">", flush=True)
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
settings("BEFORE")
# The child runs the program only once the parent has printed the PID line,
# which so comes before every byte of the program's.
go_read, go_write = os.pipe()
pid = os.fork()
if pid == 0:
    os.close(go_write)
    os.read(go_read, 1)
    os.close(go_read)
    # The child takes its own group and the terminal itself, before exec: a
    # parent that did either could find the program already running (setpgid
    # then fails with EACCES) or already ended.
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpid())
    # A test run in the background by a shell has SIGINT and SIGQUIT ignored.
    for s in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGQUIT):
        signal.signal(s, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # no core files from the fault signals
    # The variables of the program alone (a library preloaded into it), as JSON.
    os.environ.update(json.loads(os.environ.pop("PROGRAM_VARIABLES", "{}")))
    os.execv(sys.argv[1], sys.argv[1:])
os.close(go_read)
print("PID <%d>" % pid, flush=True)
os.close(go_write)
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    os.tcsetpgrp(0, os.getpgrp())
    if os.WIFSTOPPED(status):
        print("STOPPED <%d>" % os.WSTOPSIG(status), flush=True)
        settings("WHILE-STOPPED")
        sys.stdin.readline()
        print("CONTINUING", flush=True)
        os.tcsetpgrp(0, pid)
        os.killpg(pid, signal.SIGCONT)
        continue
    if os.WIFSIGNALED(status):
        print("KILLED <%d>" % os.WTERMSIG(status), flush=True)
    else:
        print("EXITED <%d>" % os.WEXITSTATUS(status), flush=True)
    settings("AFTER")
    break
"""

# The two raw-mode waits: the data-file failure report and ADD mode's line.
SITUATIONS = ["report", "add"]
# And the general failure report's wait for a key (a bulletin path whose folder
# does not exist).
WAITS = SITUATIONS + ["general"]

# Every signal whose default action ends a program, but SIGPIPE and SIGXFSZ,
# which the program ignores so that they show as failed writes; SIGKILL cannot
# be caught.
ENDING_SIGNALS = [
    "SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGABRT", "SIGSEGV", "SIGBUS", "SIGFPE",
    "SIGILL", "SIGTRAP", "SIGXCPU", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM", "SIGPROF",
    "SIGSYS", "SIGIO", "SIGPWR", "SIGSTKFLT", "SIGRTMIN", "SIGRTMAX",
]


# Preloaded into the program, it raises the signal ANSCBBS_RAISE_ON_RAW_MODE
# names the moment the terminal has been made raw.
RAISE_ON_RAW_MODE = os.environ.get("ANSCBBS_RAISE_ON_RAW_MODE_LIBRARY")


def marker(raw, tag):
    m = re.search(re.escape(tag.encode()) + rb" <([^>]*)>", raw)
    return m.group(1).decode() if m else None


def raw_mode(term):
    """Whether the terminal is in the program's mode: no line editing, no echo.
    (The settings read through the pseudo-terminal's master are its own.)"""
    lflag = termios.tcgetattr(term.child.child_fd)[3]
    return not lflag & termios.ICANON and not lflag & termios.ECHO


def wait_for_raw_mode(test, term, timeout=screen.DEFAULT_TIMEOUT):
    deadline = time.monotonic() + timeout
    while not raw_mode(term):
        test.assertLess(time.monotonic(), deadline, f"terminal never raw\n{term.dump()}")
        term.pump(0.02)


def last_sgr(data):
    sgrs = screen.sgr_sequences(data)
    return sgrs[-1] if sgrs else None


class Run:
    """The program under the launcher, in one of the two situations."""

    def __init__(self, test, situation, raise_on_raw_mode=None):
        """raise_on_raw_mode: a signal the program gets the moment it has made
        the terminal raw, instead of the test's own kill once it is waiting."""
        self.test, self.situation = test, situation
        self.folder = screen.TempFolder(test)
        self.folder.write("local.dat", OLD_LOCAL)
        if situation == "report":
            # No month file: the report names it and waits for a key.
            args = [DATE, "out.txt", "runbbs"]
        elif situation == "general":
            args = [DATE, "nodir/out.txt", "runbbs"]
        else:
            args = ["add"]
        env = {}
        if raise_on_raw_mode is not None:
            env = {"PROGRAM_VARIABLES": json.dumps(screen.preload_variables(RAISE_ON_RAW_MODE)),
                   "ANSCBBS_RAISE_ON_RAW_MODE": str(int(raise_on_raw_mode))}
        self.term = screen.terminal(test, ["-c", LAUNCHER, *screen.COMMAND, *args],
                                    cwd=self.folder.path, program="/usr/bin/python3", env=env)
        self.term.wait_for_raw(b"PID <")
        self.pid = int(marker(bytes(self.term.raw), "PID"))
        if raise_on_raw_mode is not None:
            return
        if situation == "report":
            self.term.wait_for("Press any key...")
        elif situation == "general":
            self.term.wait_for("Hit any key to return to system")
        else:
            self.term.wait_for("LMMDDYYYYZ<Message>")
        wait_for_raw_mode(self.test, self.term)
        if situation == "add":
            self.term.type_keys(*"B0305     Ann")
            self.term.wait_for("B0305     Ann")

    def kill(self, signal_number):
        os.kill(self.pid, signal_number)

    def finish(self):
        """Read to the launcher's end; the raw bytes of the whole run."""
        self.term.wait_for_raw(b"AFTER <", timeout=10)
        self.term.wait_exit()
        return bytes(self.term.raw)

    def check_files(self, line_added):
        t = self.test
        expected = OLD_LOCAL + (crlf("B0305     Ann Example") if line_added else b"")
        t.assertEqual(self.folder.read("local.dat"), expected)
        if self.situation == "report":
            t.assertEqual(self.folder.read("out.txt"), HEADER)
        else:
            t.assertEqual(self.folder.listing(), ["local.dat"])
            t.assertFalse(os.path.exists(os.path.join(self.folder.path, "out.txt")))

    def check_killed(self, signal_number):
        """Read to the end: the program died by the signal itself and left the
        terminal's settings as they were, its colours reset, and the files
        untouched."""
        t = self.test
        raw = self.finish()
        t.assertEqual(marker(raw, "KILLED"), str(signal_number),
                      f"death by the signal itself\n{self.term.dump()}")
        self.check_settings(raw)
        output = Run.program_output(raw, "KILLED")
        t.assertIn(b"\x1b[0;93;44m", output)
        t.assertEqual(last_sgr(output), b"0", "colours reset after the kill")
        self.check_files(line_added=False)

    def check_settings(self, raw):
        before, after = marker(raw, "BEFORE"), marker(raw, "AFTER")
        self.test.assertIsNotNone(before, raw)
        self.test.assertEqual(after, before, "terminal settings changed")

    @staticmethod
    def program_output(raw, up_to):
        """What came from the program: from the PID line to the marker."""
        start = raw.index(b"PID <")
        return raw[start:raw.index(up_to.encode(), start)]


@screen.skip_on_windows("POSIX signals sent to the program in a pseudo-terminal")
class KillingSignals(unittest.TestCase):
    def test_each_signal_kills_with_the_terminal_restored(self):
        for situation in WAITS:
            for name in ENDING_SIGNALS:
                with self.subTest(situation=situation, signal=name):
                    if name == "SIGRTMIN":
                        screen.skip_under_emulator(
                            "qemu 7.2 hands this system's SIGRTMIN to the program as signal 32, "
                            "one the C library keeps for itself and the program leaves alone; "
                            "the program's SIGRTMIN is this system's SIGRTMIN+2", self)
                    number = getattr(signal, name)
                    run = Run(self, situation)
                    run.kill(number)
                    run.check_killed(number)


@screen.skip_on_windows("POSIX signals sent to the program in a pseudo-terminal")
class SignalAsRawModeBegins(unittest.TestCase):
    """A signal between the change to raw mode and the program's next
    statement: the settings must be put back all the same."""

    @unittest.skipUnless(RAISE_ON_RAW_MODE, "needs the preloaded library that raises the signal")
    def test_signal_the_moment_the_terminal_is_raw(self):
        for situation in WAITS:
            for name in ("SIGTERM", "SIGHUP"):
                with self.subTest(situation=situation, signal=name):
                    number = getattr(signal, name)
                    Run(self, situation, raise_on_raw_mode=number).check_killed(number)


@screen.skip_on_windows("POSIX signals sent to the program in a pseudo-terminal")
class StopAndContinue(unittest.TestCase):
    @unittest.skipIf(os.environ.get("ANSCBBS_UNDER_VALGRIND") == "1",
                     "valgrind does not stop its program on SIGTSTP")
    def test_stopped_program_gives_the_terminal_back_and_resumes_raw(self):
        for situation in SITUATIONS:
            with self.subTest(situation=situation):
                run = Run(self, situation)
                run.kill(signal.SIGTSTP)
                run.term.wait_for_raw(b"WHILE-STOPPED <")
                raw = bytes(run.term.raw)
                self.assertEqual(marker(raw, "STOPPED"), str(int(signal.SIGTSTP)))
                self.assertEqual(marker(raw, "WHILE-STOPPED"), marker(raw, "BEFORE"),
                                 "the shell's own settings while the program is stopped")
                self.assertEqual(last_sgr(Run.program_output(raw, "STOPPED")), b"0",
                                 "the shell's own colours while the program is stopped")

                run.term.send("fg\n")
                run.term.wait_for_raw(b"CONTINUING")
                wait_for_raw_mode(self, run.term)
                if situation == "report":
                    run.term.type_keys("x")
                    expected_status = "1"
                else:
                    run.term.type_keys(*" Example", "enter")
                    expected_status = "0"
                raw = run.finish()
                self.assertEqual(marker(raw, "EXITED"), expected_status, run.term.dump())
                run.check_settings(raw)
                resumed = raw[raw.index(b"CONTINUING"):raw.index(b"EXITED")]
                self.assertIn(b"\x1b[0;93;44m", resumed, "the program's colours again")
                self.assertEqual(last_sgr(resumed), b"0")
                run.check_files(line_added=situation == "add")

    def test_stop_refused_to_an_orphaned_group_keeps_the_program_working(self):
        # Run straight from a script that is the session leader, the program
        # is in an orphaned process group: the system ignores SIGTSTP for it,
        # so no SIGCONT follows, and its keys must still come in raw.
        for situation in SITUATIONS:
            with self.subTest(situation=situation):
                folder = screen.TempFolder(self)
                folder.write("local.dat", OLD_LOCAL)
                args = f"{DATE} out.txt runbbs" if situation == "report" else "add"
                term = screen.shell(self, f'stty -g; echo "PID <$$>"; '
                                    f'exec {screen.SHELL_COMMAND} {args}', cwd=folder.path)
                term.wait_for_raw(b"PID <")
                pid = int(marker(bytes(term.raw), "PID"))
                term.wait_for("Press any key..." if situation == "report" else "LMMDDYYYYZ")
                wait_for_raw_mode(self, term)
                os.kill(pid, signal.SIGTSTP)
                # The handler resets the colours before it tries to stop.
                term.wait_for_raw(b"\x1b[0m")
                wait_for_raw_mode(self, term)
                if situation == "report":
                    term.type_keys("x")
                else:
                    term.type_keys(*"B0305     Ann Example", "enter")
                self.assertEqual(term.wait_exit(), 1 if situation == "report" else 0)
                if situation == "add":
                    self.assertEqual(folder.read("local.dat"),
                                     OLD_LOCAL + crlf("B0305     Ann Example"))


if __name__ == "__main__":
    unittest.main()
