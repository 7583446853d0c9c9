"""ADD on a small file system filled up (tmpfs of a few pages, mounted for
the test; it needs root): a line that the disk has no room for is refused
before any byte of it is written, with the lock and without one (flock
failing with ENOLCK, from a preloaded library), so local.dat stays byte for
byte as it was and is not even touched; the run ends in the general failure
report's "Disk full" at ADD's write. A line that fits in the space the file
already has is added as on any disk."""

import errno
import os
import re
import subprocess
import tempfile
import unittest

import screen

FLOCK_WITHOUT_LOCKS = os.environ.get("ANSCBBS_FLOCK_WITHOUT_LOCKS_LIBRARY")
PAGE = 4096
LINE = b"B0305     Ann Example, whose line is long"
CONFIRMATION = b"Date has been added to LOCAL.DAT file.\n"
DISK_FULL = re.compile(rb"\nDisk full in line No line number in module ANSCMAIN at address "
                       rb"2100:0020\r?\n\Z")
OLD_TIME = (1_000_000_000, 1_000_000_000)


def local_dat(size):
    """Occasion lines of exactly size bytes, each ending in CR LF."""
    lines = b""
    number = 0
    while size - len(lines) > 80:
        lines += f"S0101     old line {number:04}".encode().ljust(60, b".") + b"\r\n"
        number += 1
    return lines + b"S0101     " + b"." * (size - len(lines) - 12) + b"\r\n"


@unittest.skipUnless(os.geteuid() == 0, "mounting a small file system needs root")
class FullDisk(unittest.TestCase):
    def full_disk(self, local):
        """A folder on a tmpfs of 16 pages holding local.dat, with every other
        page taken by a filler file."""
        disk = tempfile.mkdtemp(prefix="anscbbs-full-")
        self.addCleanup(os.rmdir, disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={16 * PAGE}", "tmpfs",
                                  disk], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs here: " + mounted.stderr.decode().strip())
        self.addCleanup(subprocess.run, ["umount", disk], check=True)
        screen.write_file(disk, "local.dat", local)
        with open(os.path.join(disk, "filler"), "wb", buffering=0) as filler:
            try:
                while True:
                    filler.write(b"f" * PAGE)
            except OSError as error:
                self.assertEqual(error.errno, errno.ENOSPC)
        self.assertEqual(os.statvfs(disk).f_bavail, 0)
        os.utime(os.path.join(disk, "local.dat"), ns=OLD_TIME)
        return disk

    def add(self, disk, env):
        return subprocess.run([*screen.COMMAND, "ADD"], cwd=disk, input=LINE + b"\n",
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=screen.DEFAULT_TIMEOUT, env=env)

    def modes(self):
        yield "with the lock", None
        if FLOCK_WITHOUT_LOCKS:
            yield "without locks", screen.preloaded(FLOCK_WITHOUT_LOCKS)

    def test_a_line_without_room_is_refused_before_a_byte_is_written(self):
        # Six bytes are left in the file's last page, fewer than the line.
        local = local_dat(PAGE - 6)
        for label, env in self.modes():
            with self.subTest(label):
                # Wine does not implement FileAllocationInfo (it fails with
                # ERROR_CALL_NOT_IMPLEMENTED), so the room for the line is not
                # taken first: the line is written and taken back.
                screen.skip_on_windows("wine takes no disk space before a write (no "
                                       "FileAllocationInfo), which a real Windows does", self)
                disk = self.full_disk(local)
                result = self.add(disk, env)
                self.assertEqual(result.returncode, 1, result)
                self.assertRegex(result.stdout, DISK_FULL)
                self.assertNotIn(CONFIRMATION, result.stdout)
                self.assertEqual(result.stderr,
                                 f"anscbbs: local.dat: {screen.reason('ENOSPC')}\n".encode())
                self.assertEqual(screen.read_file(disk, "local.dat"), local)
                self.assertEqual(os.stat(os.path.join(disk, "local.dat")).st_mtime_ns,
                                 OLD_TIME[1], "a byte of the line was written and taken back")

    def test_a_line_that_fits_in_the_files_last_page_is_added(self):
        local = local_dat(PAGE - len(LINE) - 2)
        for label, env in self.modes():
            with self.subTest(label):
                disk = self.full_disk(local)
                result = self.add(disk, env)
                self.assertEqual(result.returncode, 0, result)
                self.assertTrue(result.stdout.endswith(CONFIRMATION), result.stdout)
                self.assertEqual(screen.read_file(disk, "local.dat"), local + LINE + b"\r\n")


if __name__ == "__main__":
    unittest.main()
