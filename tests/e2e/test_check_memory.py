"""--check on a file of many bad lines, in a little memory: every problem
line is written as it is found, so the check takes the same memory whatever
the file's size, and no file ends it by running out of memory."""

import hashlib
import resource
import subprocess
import unittest

import screen

with open(screen.BINARY, "rb") as _binary:
    SANITIZED = b"__ubsan_handle" in _binary.read()
# The program's address space: its 4 MB read buffer and its libraries fit
# many times over.
ADDRESS_SPACE = 128 * 1024 * 1024
# Enough bad lines that keeping their problems until the end takes more
# memory than that.
LINES = 2_000_000
PROBLEM = b": kind letter 'x' in column 1 is neither B nor S: the line gives no bulletin line\n"


def limited_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


@screen.skip_on_windows("a limit on address space (RLIMIT_AS) is POSIX's")
@unittest.skipIf(SANITIZED, "the sanitizers reserve more address space than the limit")
@screen.skip_under_emulator("qemu's own buffer of translated code, 128 MB, does not fit in "
                            "the limit on the address space, and qemu cannot start")
class CheckMemory(unittest.TestCase):
    def test_a_file_of_bad_lines_is_checked_in_a_limited_address_space(self):
        folder = screen.TempFolder(self)
        folder.write("big.dat", b"x\r\n" * LINES)
        program = subprocess.Popen([*screen.COMMAND, "--check", "big.dat"], cwd=folder.path,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   preexec_fn=limited_address_space)
        written = hashlib.sha256()
        lines = 0
        last = b""
        while chunk := program.stdout.read(1 << 20):
            written.update(chunk)
            lines += chunk.count(b"\n")
            last = (last + chunk)[-200:]
        errors = program.stderr.read()
        status = program.wait(timeout=screen.DEFAULT_TIMEOUT)
        self.assertEqual((status, errors), (1, b""))
        self.assertEqual(lines, LINES + 1)
        summary = f"1 file checked: {LINES} errors, 0 warnings\n".encode()
        self.assertTrue(last.endswith(summary), last)
        expected = hashlib.sha256()
        for first in range(1, LINES + 1, 100_000):
            expected.update(b"".join(b"big.dat:%d" % number + PROBLEM
                                     for number in range(first, min(first + 100_000, LINES + 1))))
        expected.update(summary)
        self.assertEqual(written.hexdigest(), expected.hexdigest(),
                         "the problem lines are not all there, in line order")


if __name__ == "__main__":
    unittest.main()
