"""A terminal that takes no output: its reader stalled, or its output stopped
as by XOFF. --show of a large bulletin then sits in a write to it, and a
signal that ends the program must still end it, though the colour reset its
handler writes cannot go out. The terminal is left as it was: its settings,
a blocking file description that the shell shares, and it works again once
its output flows."""

import os
import signal
import termios
import time
import unittest

import pexpect

import screen

HANG_GUARD = 30  # a generous bound on the program's end; no duration is asserted
SIGNALS = ["SIGTERM", "SIGHUP", "SIGINT"]


def in_write_to_terminal(pid):
    fields = screen.system_call(pid)
    return fields is not None and fields[:2] == [screen.WRITE, "0x1"]


@unittest.skipUnless(screen.WRITE, screen.KNOWS_WRITE)
@screen.skip_on_windows("a pseudo-terminal stopped by its flow control, signals, and /proc's "
                        "view of the program's writes")
class StalledTerminal(unittest.TestCase):
    def setUp(self):
        self.folder = screen.TempFolder(self)
        # About 6 MB of coloured lines: far more than the terminal's buffers.
        line = b"@X0BBorn @X0C1985:@X0B Ann Example, and a long text to fill the line\r\n"
        self.folder.write("bulletin.txt", line * (6_000_000 // len(line)))

    def spawn(self, args=("--show", "bulletin.txt")):
        """The program under a shell on the terminal, which tells the
        terminal's settings before and after it, how it ended, and whether
        its standard output, the same open file description as the
        program's, was left non-blocking."""
        env = dict(os.environ)
        env.pop("NO_COLOR", None)
        env["TERM"] = "xterm"
        script = ('echo "BEFORE <$(stty -g)>"; "$0" "$@"; echo "STATUS <$?>"; '
                  + 'echo "AFTER <$(stty -g)>"; '
                  + "/usr/bin/python3 -c 'import fcntl, os; "
                  + 'print("NONBLOCK <%d>" % bool(fcntl.fcntl(1, fcntl.F_GETFL) & os.O_NONBLOCK))'
                  + "'")
        # A test run in the background has SIGINT ignored, which the program
        # would keep ignoring.
        shell = pexpect.spawn("/bin/sh", ["-c", script, *screen.COMMAND, *args],
                              cwd=self.folder.path, env=env,
                              dimensions=(screen.ROWS, screen.COLUMNS),
                              preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.addCleanup(shell.close, force=True)
        shell.expect(rb"BEFORE <([^>]*)>", timeout=HANG_GUARD)
        self.settings = shell.match.group(1)
        self.wait_until(lambda: screen.child_processes(shell.pid), "the program never started")
        return shell, screen.child_processes(shell.pid)[0]

    def wait_until(self, condition, what):
        deadline = time.monotonic() + HANG_GUARD
        while not condition():
            self.assertLess(time.monotonic(), deadline, what)
            time.sleep(0.01)

    def drain(self, shell):
        """Everything the terminal has for its reader now."""
        data = b""
        while True:
            try:
                data += shell.read_nonblocking(65536, timeout=0.05)
            except (pexpect.TIMEOUT, pexpect.EOF):
                return data

    def stop_output(self, pid, action):
        """Stops (TCOOFF) or restarts (TCOON) the output of the terminal that
        is the process's standard output, as XOFF and XON from it would."""
        terminal = os.open(f"/proc/{pid}/fd/1", os.O_RDWR | os.O_NOCTTY)
        try:
            termios.tcflow(terminal, action)
        finally:
            os.close(terminal)

    def check_ended_by(self, shell, pid, number, stopped_output):
        self.wait_until(lambda: in_write_to_terminal(pid), "never blocked in a write")
        os.kill(pid, number)
        # Its shell reaps it: gone once it has ended, whatever its terminal does.
        self.wait_until(lambda: not os.path.exists(f"/proc/{pid}"), "still running after the signal")
        if stopped_output:
            self.stop_output(shell.pid, termios.TCOON)
        shell.expect(rb"STATUS <(\d+)>", timeout=HANG_GUARD)
        self.assertEqual(int(shell.match.group(1)), 128 + number, "ended by the signal itself")
        # The terminal still carries the shell's output, blocking as before,
        # with the settings it had before the program.
        shell.expect(rb"AFTER <([^>]*)>", timeout=HANG_GUARD)
        self.assertEqual(shell.match.group(1), self.settings)
        shell.expect(rb"NONBLOCK <(\w+)>", timeout=HANG_GUARD)
        self.assertEqual(shell.match.group(1), b"0")
        shell.expect(pexpect.EOF, timeout=HANG_GUARD)

    def test_stalled_reader(self):
        for name in SIGNALS:
            with self.subTest(signal=name):
                shell, pid = self.spawn()  # nothing reads its output
                self.check_ended_by(shell, pid, getattr(signal, name), stopped_output=False)

    def test_output_stopped(self):
        for name in SIGNALS:
            with self.subTest(signal=name):
                shell, pid = self.spawn()
                self.stop_output(shell.pid, termios.TCOOFF)
                self.check_ended_by(shell, pid, getattr(signal, name), stopped_output=True)

    def test_add_with_output_stopped_while_a_line_is_typed(self):
        # The terminal raw, the echo of a key held up: the settings must come
        # back all the same.
        self.folder.write("local.dat", b"S0101     Old\r\n")
        for name in SIGNALS:
            with self.subTest(signal=name):
                shell, pid = self.spawn(["add"])
                shell.expect_exact(b"LMMDDYYYYZ<Message>", timeout=HANG_GUARD)
                self.wait_until(
                    lambda: not termios.tcgetattr(shell.child_fd)[3] & termios.ICANON,
                    "never raw")
                self.stop_output(shell.pid, termios.TCOOFF)
                shell.send(b"B0305" * 2000)
                self.check_ended_by(shell, pid, getattr(signal, name), stopped_output=True)
                self.assertEqual(self.folder.read("local.dat"), b"S0101     Old\r\n")


if __name__ == "__main__":
    unittest.main()
