"""The line on standard error after each report: the file and the system's
reason in the form of the GNU tools, where it looked for a file not found,
and the note that ADD created local.dat. The screens stay as they were."""

import os
import shutil
import subprocess
import unittest

import screen
from screen import crlf

DATE = "--date=2024-03-05"          # March: the month file is Mar.dat
PRESS_ANY_KEY = "Press any key..."
HIT_ANY_KEY = "Hit any key to return to system"
REPORT = (r"\A\n[A-Za-z/ -]+ in line No line number in module ANSCMAIN at address "
          r"[0-9A-F]{4}:[0-9A-F]{4}\n\Z")
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def data_file_screen(name):
    return f"Data file: {name} missing.\n\n{PRESS_ANY_KEY}\n".encode()


def here(folder, *names):
    """The folder (or a path in it) as the program names it."""
    return screen.program_path(os.path.join(os.path.realpath(folder.path), *names))


class BulletinRunReasonTest(unittest.TestCase):

    def test_reason_after_each_report(self):
        cases = [
            ("missing month file", {}, ["today.txt"],
             lambda f: f"anscbbs: cannot open Mar.dat in {here(f)}: {screen.reason('ENOENT')}",
             data_file_screen("Mar.dat")),
            ("missing local file", {"Mar.dat": crlf("S0305     Founders' day!")}, ["today.txt"],
             lambda f: f"anscbbs: cannot open local.dat in {here(f)}: {screen.reason('ENOENT')}",
             data_file_screen("local.dat")),
            ("full disk", {}, ["/dev/full"],
             lambda f: f"anscbbs: /dev/full: {screen.reason('ENOSPC')}", REPORT),
            ("a directory where the bulletin goes", {"outdir/": None}, ["outdir"],
             lambda f: f"anscbbs: outdir: {screen.reason('EISDIR')}", REPORT),
            ("missing folder of the bulletin", {}, ["nodir/today.txt"],
             lambda f: f"anscbbs: cannot open nodir/today.txt in {here(f)}: "
                       f"{screen.reason('ENOENT:folder')}", REPORT),
        ]
        for name, files, args, reason, shown in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                for file_name, data in files.items():
                    if file_name.endswith("/"):
                        os.mkdir(os.path.join(folder.path, file_name))
                    else:
                        folder.write(file_name, data)
                with open(os.devnull, "rb") as stdin:
                    result = screen.run_piped([DATE, *args, "runbbs"], folder.path, stdin=stdin)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), reason(folder) + "\n")
                if isinstance(shown, bytes):
                    self.assertEqual(result.stdout, shown)
                else:
                    self.assertRegex(result.stdout.decode(), shown)

    def test_directory_option_says_where_it_looked(self):
        folder = screen.TempFolder(self)
        os.mkdir(os.path.join(folder.path, "bbs"))
        with open(os.devnull, "rb") as stdin:
            result = screen.run_piped(["-C", "bbs", DATE, "today.txt", "runbbs"], folder.path,
                                      stdin=stdin)
        self.assertEqual(result.stderr.decode(),
                         f"anscbbs: cannot open Mar.dat in "
                         f"{here(folder, 'bbs')}: "
                         f"{screen.reason('ENOENT')}\n")

    def test_console_that_cannot_be_written(self):
        folder = screen.TempFolder(self)
        with open(os.devnull, "rb") as stdin, open("/dev/full", "wb") as stdout:
            result = subprocess.run([*screen.COMMAND, DATE, "today.txt", "runbbs"], cwd=folder.path,
                                    stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=5)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         f"anscbbs: standard output: {screen.reason('ENOSPC')}\n")

    def test_line_comes_after_the_key_wait_on_a_terminal(self):
        folder = screen.TempFolder(self)
        term = screen.shell(self, f'{screen.SHELL_COMMAND} --date=2024-03-05 today.txt runbbs '
                            '2>err.txt; '
                            'echo "RC=$?"', cwd=folder.path)
        term.wait_for(PRESS_ANY_KEY)
        term.settle()
        self.assertEqual(term.row(1), "Data file: Mar.dat missing.", term.dump())
        self.assertEqual(term.rows()[1:22], [""] * 21)
        self.assertEqual(folder.read("err.txt"), b"", "told before the report had ended")
        term.wait_for_key_wait()
        term.send("x")
        term.wait_for("RC=1")
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(folder.read("err.txt").decode(),
                         f"anscbbs: cannot open Mar.dat in {here(folder)}: "
                         f"{screen.reason('ENOENT')}\n")


class HostileNameTest(unittest.TestCase):
    """A folder or file name that holds an Esc sequence or a line feed is
    quoted in the lines on standard error (and in --check's lines), so it can
    neither forge a line of the journal nor clear the screen."""

    HOSTILE = "bbs\x1b[2J\nanscbbs: forged"
    SHOWN = "'bbs\\x1B[2J\\x0Aanscbbs: forged'"

    def hostile_folder(self):
        folder = screen.TempFolder(self)
        path = os.path.join(folder.path, self.HOSTILE)
        os.mkdir(path)
        return folder, os.path.realpath(folder.path) + "/" + self.HOSTILE

    def assert_one_harmless_line(self, stderr):
        self.assertNotIn(b"\x1b", stderr)
        self.assertEqual(stderr.count(b"\n"), 1, stderr)

    @screen.skip_on_windows("wine cannot start a program in a folder named with control characters")
    def test_reason_lines_quote_the_folder(self):
        shown = lambda f: "'" + os.path.realpath(f.path) + "/" + self.SHOWN[1:]
        cases = [
            ("a bulletin run without its month file",
             [DATE, "today.txt", "runbbs"],
             lambda f: f"anscbbs: cannot open Mar.dat in {shown(f)}: {screen.reason('ENOENT')}"),
            ("ADD creating local.dat", ["add"],
             lambda f: f"anscbbs: created local.dat in {shown(f)}"),
        ]
        for name, args, reason in cases:
            with self.subTest(name):
                folder, path = self.hostile_folder()
                result = screen.run_piped(args, path, stdin=b"B0305     Ann\n")
                self.assert_one_harmless_line(result.stderr)
                self.assertEqual(result.stderr.decode(), reason(folder) + "\n")

    def test_reason_line_quotes_the_bulletin_path(self):
        folder = screen.TempFolder(self)
        with open(os.devnull, "rb") as stdin:
            result = screen.run_piped([DATE, "bbs\x1b[2J\nx/today.txt", "runbbs"], folder.path,
                                      stdin=stdin)
        self.assertEqual(result.returncode, 1)
        self.assert_one_harmless_line(result.stderr)
        self.assertTrue(result.stderr.startswith(b"anscbbs: 'bbs\\x1B[2J\\x0Ax/today.txt': "),
                        result.stderr)

    @screen.skip_on_windows("a file named with control characters, which a Windows name "
                            "cannot hold")
    def test_check_quotes_the_files_it_names(self):
        folder = screen.TempFolder(self)
        name = "x\x1b[2J\n.dat"
        folder.write(name, crlf("b0305     Ann"))
        missing = self.HOSTILE + ".dat"
        result = screen.run_piped(["--check", name, missing], folder.path)
        self.assertEqual(result.returncode, 2)
        self.assert_one_harmless_line(result.stderr)
        self.assertEqual(result.stderr.decode(),
                         f"anscbbs: {self.SHOWN[:-1]}.dat': {screen.reason('ENOENT')}\n")
        self.assertNotIn(b"\x1b", result.stdout)
        lines = result.stdout.decode().splitlines()
        self.assertEqual(len(lines), 2, lines)
        self.assertTrue(lines[0].startswith("'x\\x1B[2J\\x0A.dat':1: kind letter 'b'"), lines[0])


class AddModeReasonTest(unittest.TestCase):

    def add(self, folder, line, user=()):
        command = screen.command_for_any_account(self) if user else screen.COMMAND
        return subprocess.run([*user, *command, "add"], cwd=folder.path, input=line,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=5)

    def test_created_local_file_is_told_once(self):
        folder = screen.TempFolder(self)
        first = self.add(folder, b"B0305     Ann\n")
        self.assertEqual(first.returncode, 0)
        self.assertTrue(first.stdout.endswith(b"\nDate has been added to LOCAL.DAT file.\n"))
        self.assertEqual(first.stderr.decode(), f"anscbbs: created local.dat in {here(folder)}\n")
        second = self.add(folder, b"B0306     Bob\n")
        self.assertEqual(second.returncode, 0)
        self.assertEqual(second.stderr, b"")
        self.assertEqual(folder.read("local.dat"), crlf("B0305     Ann", "B0306     Bob"))
        empty = screen.TempFolder(self)
        self.assertEqual(self.add(empty, b"\n").stderr, b"", "an empty line creates nothing")
        self.assertEqual(empty.listing(), [])

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                         "needs root and setpriv to run as an unprivileged user")
    @screen.skip_on_windows("runs the program as another account, whose wine folder is not "
                            "its own")
    def test_permission_denied(self):
        cases = [
            ("read-only local.dat", True,
             lambda f: f"anscbbs: local.dat: {screen.reason('EACCES')}"),
            # No local.dat, in a folder that may not be written to.
            ("folder not writable", False,
             lambda f: f"anscbbs: local.dat: {screen.reason('EACCES')}"),
        ]
        for name, present, reason in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                if present:
                    folder.write("local.dat", crlf("B0101     Old"))
                    os.chmod(os.path.join(folder.path, "local.dat"), 0o444)
                os.chmod(folder.path, 0o755)
                result = self.add(folder, b"B0305     Ann\n", user=NOBODY)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.decode(), reason(folder) + "\n")
                self.assertRegex(result.stdout.decode(), r"\n\nPath/File access error in line ")
                self.assertNotIn(b"Date has been added", result.stdout)
                if present:
                    self.assertEqual(folder.read("local.dat"), crlf("B0101     Old"))
                else:
                    self.assertEqual(folder.listing(), [])


if __name__ == "__main__":
    unittest.main()
