"""Every mode that writes to standard output, against an output that takes
nothing: a full disk (/dev/full) and a pipe whose reader has gone (SIGPIPE is
ignored, so the write fails with EPIPE). Each tells it in one line on
standard error and ends with exit status 1; nothing is cut short silently."""

import os
import subprocess
import unittest

import screen
from screen import crlf

REASONS = {"full disk": screen.reason("ENOSPC"), "closed pipe": screen.reason("EPIPE")}


def run_into(kind, args, cwd, stdin):
    """The program with its standard output on a full disk or a closed pipe."""
    if kind == "full disk":
        output = os.open("/dev/full", os.O_WRONLY)
    else:
        read_end, output = os.pipe()
        os.close(read_end)
    env = dict(os.environ)
    env.pop("NO_COLOR", None)
    env["TERM"] = "xterm"
    try:
        return subprocess.run([*screen.COMMAND, *args], cwd=cwd, input=stdin, stdout=output,
                              stderr=subprocess.PIPE, timeout=screen.DEFAULT_TIMEOUT, env=env)
    finally:
        os.close(output)


class StandardOutput(unittest.TestCase):
    def test_every_mode_tells_an_output_that_takes_nothing(self):
        write_error = "anscbbs: write error: {}\n"
        # The console of the old system's modes fails as any of its devices
        # does: in the general failure report, whose reason line follows it.
        console_failure = "anscbbs: standard output: {}\n"
        local = crlf("B0101     Ann")
        cases = [
            ("--help", ["--help"], b"", write_error),
            ("--version", ["--version"], b"", write_error),
            ("--show", ["--show", "local.dat"], b"", write_error),
            ("--check without problems", ["--check", "local.dat"], b"", write_error),
            ("--check with problems", ["--check", "bad.dat"], b"", write_error),
            ("--check of the folder", ["--check"], b"", write_error),
            ("the bulletin run", ["OUT.TXT"], b"", console_failure),
            ("ADD", ["ADD"], b"B0102     Bob\n", console_failure),
        ]
        for kind, reason in REASONS.items():
            for label, args, stdin, line in cases:
                with self.subTest(kind=kind, mode=label):
                    folder = screen.TempFolder(self)
                    folder.write("local.dat", local)
                    folder.write("bad.dat", crlf("x", "y"))
                    result = run_into(kind, args, folder.path, stdin)
                    self.assertEqual((result.returncode, result.stderr.decode()),
                                     (1, line.format(reason)))
                    self.assertEqual(folder.read("local.dat"), local)


if __name__ == "__main__":
    unittest.main()
