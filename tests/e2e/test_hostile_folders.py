"""Folders that others can write to or that other runs use at the same time:
a bulletin path that names an occasion file, a bulletin or local.dat held
locked by someone else, links planted for a run as root, and the locks let
go while a report waits for its key."""

import contextlib
import fcntl
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import unittest

import screen
from screen import crlf
from test_held_bulletin import HOLD_AT_OPEN, HeldRun

DECEMBER = "--date=2026-12-23"  # a Wednesday
MONTH = crlf("B12231970 Ann Example", "S1224     Christmas Eve")
LOCAL = crlf("S1223     Club night")
LOCK_WAIT_GUARD = 30  # seconds: the program gives up after 10
NOBODY = 65534
LONG = "./" * 2100  # a path of more than PATH_MAX (4,096) bytes with what follows


def short(path):
    """A path as a subtest's label: a long one by its length and its end."""
    return path if len(path) < 80 else f"{len(path)} bytes: ...{path[-20:]}"


def general_report_line(text):
    return re.compile(re.escape(text.encode()) +
                      rb" in line No line number in module ANSCMAIN at address [0-9A-F]{4}:[0-9A-F]{4}")


def held_line(name, holder):
    """The line on standard error of a run that another program's write lock
    stopped. Windows does not tell a lock's holder: there the line names
    another program."""
    if screen.WINDOWS:
        return f"anscbbs: {name}: held locked by another program for too long\n".encode()
    return f"anscbbs: {name}: held locked by process {holder} for too long\n".encode()


# A program that only reads the file: it opens it for reading, locks it the
# way it is told, says "held", and keeps the lock until its input ends.
READER = """
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
how = sys.argv[2]
if how == "flock shared":
    fcntl.flock(fd, fcntl.LOCK_SH)
elif how == "flock exclusive":
    fcntl.flock(fd, fcntl.LOCK_EX)
else:
    fcntl.lockf(fd, fcntl.LOCK_SH)
print("held", flush=True)
sys.stdin.read()
"""
READER_LOCKS = ["flock shared", "flock exclusive", "record read lock"]


class HostileFolder(unittest.TestCase):
    def setUp(self):
        self.folder = screen.TempFolder(self)
        self.folder.write("Dec.dat", MONTH)
        self.folder.write("Jan.dat", crlf("B0101     New Year"))
        self.folder.write("local.dat", LOCAL)

    def path(self, name):
        return os.path.join(self.folder.path, name)

    def contents(self):
        return {name: self.folder.read(name) for name in self.folder.listing()
                if os.path.isfile(self.path(name))}

    def hold_locked(self, name):
        """A write lock on the whole file, as another run holding it would."""
        fd = os.open(self.path(name), os.O_RDWR | os.O_CREAT)
        self.addCleanup(os.close, fd)
        fcntl.lockf(fd, fcntl.LOCK_EX)


class BulletinPathNamingAnOccasionFile(HostileFolder):
    def test_is_refused_before_anything_is_touched(self):
        os.symlink("local.dat", self.path("today-link.txt"))
        cases = [
            ("local.dat", "local.dat"),
            ("LOCAL.DAT", "local.dat"),
            ("./local.dat", "local.dat"),
            ("today-link.txt", "local.dat"),
            ("Dec.dat", "Dec.dat"),
            ("Jan.dat", "Jan.dat"),  # another month's file is an occasion file too
            ("dec.DAT", "Dec.dat"),
            # Longer than the system takes in one call: the run walks it one
            # folder at a time, and so must the guard.
            (LONG + "local.dat", "local.dat"),
            (LONG + "Dec.dat", "Dec.dat"),
            (self.folder.path + "/." * 2100 + "/LOCAL.DAT", "local.dat"),
        ]
        for path, named in cases:
            with self.subTest(short(path)):
                before = self.contents()
                result = screen.run_piped([DECEMBER, path, "runbbs"], self.folder.path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(
                    result.stderr,
                    f"anscbbs: refusing to write the bulletin into the occasion file "
                    f"'{named}': it would be emptied\n".encode())
                self.assertEqual(result.stdout, b"")
                self.assertEqual(self.contents(), before)

    def test_a_name_that_would_become_the_local_file_is_refused(self):
        os.remove(self.path("local.dat"))
        result = screen.run_piped([DECEMBER, "LOCAL.DAT", "runbbs"], self.folder.path)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"'local.dat'", result.stderr)
        self.assertNotIn("LOCAL.DAT", self.folder.listing())

    def refused(self, path, named):
        """A run into path is refused as naming the occasion file named, and
        the folder is left exactly as it was, links and all."""
        before = self.contents()
        links = {name: os.readlink(self.path(name)) for name in self.folder.listing()
                 if os.path.islink(self.path(name))}
        result = screen.run_piped([DECEMBER, path, "runbbs"], self.folder.path)
        self.assertEqual(result.returncode, 2, result)
        self.assertEqual(result.stderr,
                         f"anscbbs: refusing to write the bulletin into the occasion file "
                         f"'{named}': it would be emptied\n".encode())
        self.assertEqual(result.stdout, b"")
        self.assertEqual(self.contents(), before)
        self.assertEqual({name: os.readlink(self.path(name)) for name in self.folder.listing()
                          if os.path.islink(self.path(name))}, links)

    @screen.skip_on_windows("POSIX symbolic links, which wine shows the program as the files "
                            "they lead to (a Windows link is a reparse point, which wine cannot "
                            "make)")
    def test_links_that_lead_nowhere_are_followed_to_the_name_they_would_create(self):
        cases = [
            # The bulletin path a link to an occasion file that is not there:
            # writing would create it, and the run would then read it.
            ("out.txt -> local.dat", {"out.txt": "local.dat"}, ["local.dat"], "out.txt",
             "local.dat"),
            ("out.txt -> LOCAL.DAT", {"out.txt": "LOCAL.DAT"}, ["local.dat"], "out.txt",
             "local.dat"),
            ("out.txt -> Dec.dat", {"out.txt": "Dec.dat"}, ["Dec.dat"], "out.txt", "Dec.dat"),
            ("a chain: out.txt -> next -> ./local.dat",
             {"out.txt": "next", "next": "./local.dat"}, ["local.dat"], "out.txt", "local.dat"),
            ("from a folder: sub/out.txt -> ../local.dat", {"sub/out.txt": "../local.dat"},
             ["local.dat"], "sub/out.txt", "local.dat"),
            ("a long path: ././.../out.txt -> local.dat", {"out.txt": "local.dat"},
             ["local.dat"], LONG + "out.txt", "local.dat"),
            # An occasion file that is a link to the bulletin path, not there
            # yet: the run would read its own bulletin.
            ("local.dat -> out.txt", {"local.dat": "out.txt"}, ["local.dat"], "out.txt",
             "local.dat"),
            ("Dec.dat -> OUT.TXT", {"Dec.dat": "OUT.TXT"}, ["Dec.dat"], "out.txt", "Dec.dat"),
            ("both: out.txt -> x, local.dat -> x", {"out.txt": "x", "local.dat": "x"},
             ["local.dat"], "out.txt", "local.dat"),
        ]
        for label, links, removed, path, named in cases:
            with self.subTest(label):
                self.setUp()  # a fresh folder for each case
                os.mkdir(self.path("sub"))
                for name in removed:
                    os.remove(self.path(name))
                for name, target in links.items():
                    os.symlink(target, self.path(name))
                self.refused(path, named)

    @screen.skip_on_windows("a folder closed to listing by chmod, read by another account")
    def test_a_folder_that_cannot_be_listed_still_has_its_occasion_files(self):
        # Entered but not read: each name is found as given, as the run finds it.
        # Root may read any folder: as root, the runs are nobody's, in a
        # folder of nobody's.
        user = None
        if os.geteuid() == 0:
            if not shutil.which("setpriv"):
                self.skipTest("as root, needs setpriv to run as an unprivileged user")
            user = NOBODY
            command = screen.command_for_any_account(self)
        os.chmod(self.folder.path, 0o711)
        folder = os.path.join(self.folder.path, "bbs")
        os.mkdir(folder)
        for name in ("Dec.dat", "local.dat"):
            os.rename(self.path(name), os.path.join(folder, name))
        if user is not None:
            for name in ("Dec.dat", "local.dat", ""):
                os.chown(os.path.join(folder, name), user, user)
        self.folder.path = folder
        os.chmod(self.folder.path, 0o311)
        self.addCleanup(os.chmod, self.folder.path, 0o755)
        for path, named in [("local.dat", "local.dat"), ("LOCAL.DAT", "local.dat"),
                            ("Dec.dat", "Dec.dat"), ("./Dec.dat", "Dec.dat")]:
            with self.subTest(path):
                before = {name: self.folder.read(name) for name in ("Dec.dat", "local.dat")}
                result = (screen.run_piped([DECEMBER, path, "runbbs"], self.folder.path)
                          if user is None else subprocess.run(
                              ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups",
                               *command, DECEMBER, path, "runbbs"], cwd=self.folder.path,
                              capture_output=True, stdin=subprocess.DEVNULL,
                              timeout=screen.DEFAULT_TIMEOUT))
                # LOCAL.DAT is not found as given, and the folder cannot be
                # read to find it otherwise; on a case-blind file system it
                # would be created as local.dat.
                self.assertEqual(result.returncode, 2, result)
                self.assertEqual(result.stderr,
                                 f"anscbbs: refusing to write the bulletin into the occasion "
                                 f"file '{named}': it would be emptied\n".encode())
                # Listed with the read permission given back for the moment:
                # only root may list the folder as the run found it.
                os.chmod(self.folder.path, 0o711)
                names = sorted(os.listdir(self.folder.path))
                os.chmod(self.folder.path, 0o311)
                self.assertEqual(names, ["Dec.dat", "local.dat"])
                self.assertEqual({name: self.folder.read(name)
                                  for name in ("Dec.dat", "local.dat")}, before)

    def test_other_names_and_folders_are_written(self):
        os.mkdir(self.path("out"))
        for path in ["today.txt", "out/local.dat", "local.dat.txt"]:
            with self.subTest(path):
                result = screen.run_piped([DECEMBER, path, "runbbs"], self.folder.path)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(self.folder.read(path).endswith(b"RUNBBS\r\n"))
        self.assertEqual(self.folder.read("local.dat"), LOCAL)


class LockedByAnotherRun(HostileFolder):
    def test_a_bulletin_held_by_another_run_is_given_up_after_ten_seconds(self):
        self.folder.write("today.txt", b"the other run's bulletin\r\n")
        self.hold_locked("today.txt")
        started = time.monotonic()
        result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path,
                                  timeout=LOCK_WAIT_GUARD)
        self.assertGreaterEqual(time.monotonic() - started, 9.5)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout, general_report_line("Path/File access error"))
        self.assertEqual(self.folder.read("today.txt"), b"the other run's bulletin\r\n")
        self.assertEqual(result.stderr, held_line("today.txt", os.getpid()))

    @screen.skip_on_windows("a library preloaded into the program (LD_PRELOAD) is POSIX's")
    @unittest.skipUnless(HOLD_AT_OPEN, "needs the preloaded library that holds a run at an open")
    def test_a_run_stopped_by_another_run_says_another_program_holds_the_lock(self):
        # The first run holds the bulletin as it opens the month file; its
        # lock belongs to its open file, which names no process.
        first = HeldRun(self, self.folder.path, [DECEMBER, "today.txt", "runbbs"], "Dec.dat")
        self.assertTrue(first.at_hold())
        result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path,
                                  timeout=LOCK_WAIT_GUARD)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout, general_report_line("Path/File access error"))
        self.assertEqual(result.stderr,
                         b"anscbbs: today.txt: held locked by another program for too long\n")
        first.release()
        status, out, err = first.finish()
        self.assertEqual((status, out, err), (0, b"", b""))
        self.assertTrue(self.folder.read("today.txt").endswith(b"RUNBBS\r\n"))

    def test_add_waits_for_local_dat_at_most_ten_seconds(self):
        self.hold_locked("local.dat")
        result = screen.run_piped(["add"], self.folder.path, stdin=b"B1223     Bob\n",
                                  timeout=LOCK_WAIT_GUARD)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout, general_report_line("Permission denied"))
        self.assertNotIn(b"Date has been added", result.stdout)
        self.assertEqual(self.folder.read("local.dat"), LOCAL)
        self.assertEqual(result.stderr, held_line("local.dat", os.getpid()))

    def test_the_data_file_report_lets_the_bulletin_go_before_its_wait(self):
        os.remove(self.path("Dec.dat"))
        term = screen.Terminal([DECEMBER, "today.txt", "runbbs"], cwd=self.folder.path)
        self.addCleanup(term.close)
        term.wait_for("Press any key...")
        # The prompt is drawn before the files are let go: look once the
        # report sits in its wait.
        term.wait_for_key_wait()
        fd = os.open(self.path("today.txt"), os.O_RDWR)
        self.addCleanup(os.close, fd)
        # Raises BlockingIOError while the waiting run still holds it.
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        term.send("x")
        self.assertEqual(term.wait_exit(), 1)


class LockedByAReader(HostileFolder):
    """An account that may only read the bulletin or local.dat locks it:
    the runs that write them go on while it holds its lock."""

    @contextlib.contextmanager
    def held_by_reader(self, name, how):
        """A program holding the file locked as a reader, as another account
        when the tests run as root, until the block ends."""
        os.chmod(self.folder.path, 0o755)
        os.chmod(self.path(name), 0o644)
        command = [sys.executable, "-c", READER, self.path(name), how]
        if os.geteuid() == 0:
            if not shutil.which("setpriv"):
                self.skipTest("as root, needs setpriv to read as an unprivileged user")
            command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                       *command]
        with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE) as reader:
            try:
                self.assertEqual(reader.stdout.readline(), b"held\n")
                yield reader
            finally:
                reader.stdin.close()
                reader.wait(LOCK_WAIT_GUARD)

    def test_a_readers_lock_on_the_bulletin_does_not_stop_the_run(self):
        expected = screen.run_piped([DECEMBER, "expected.txt", "runbbs"], self.folder.path)
        self.assertEqual(expected.returncode, 0, expected.stderr)
        for how in READER_LOCKS:
            self.folder.write("today.txt", b"yesterday's bulletin\r\n")
            with self.subTest(lock=how), self.held_by_reader("today.txt", how) as reader:
                result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path,
                                          timeout=LOCK_WAIT_GUARD)
                self.assertEqual(result.returncode, 0, (result.stdout, result.stderr))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(self.folder.read("today.txt"),
                                 self.folder.read("expected.txt"))
                self.assertIsNone(reader.poll(), "the reader let its lock go")

    def test_a_readers_lock_on_local_dat_does_not_stop_add(self):
        for how in READER_LOCKS:
            self.folder.write("local.dat", LOCAL)
            with self.subTest(lock=how), self.held_by_reader("local.dat", how) as reader:
                result = screen.run_piped(["add"], self.folder.path, stdin=b"B1223     Bob\n",
                                          timeout=LOCK_WAIT_GUARD)
                self.assertEqual(result.returncode, 0, (result.stdout, result.stderr))
                self.assertTrue(result.stdout.endswith(b"Date has been added to LOCAL.DAT file.\n"))
                self.assertEqual(self.folder.read("local.dat"), LOCAL + crlf("B1223     Bob"))
                self.assertIsNone(reader.poll(), "the reader let its lock go")


class BulletinIntoAFifo(HostileFolder):
    """A FIFO put where the bulletin goes, with a bulletin far larger than
    the pipe holds."""

    def setUp(self):
        super().setUp()
        many = [f"S1223     local line {i} ".encode() + b"x" * 100 for i in range(12000)]
        self.folder.write("local.dat", crlf(*many))
        os.mkfifo(self.path("today.txt"))

    def test_a_stalled_reader_ends_the_run_with_its_reason(self):
        # Open for reading and never read: the pipe fills and stays full.
        reader = os.open(self.path("today.txt"), os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path,
                                  timeout=LOCK_WAIT_GUARD)
        self.assertEqual(result.returncode, 1, result.stdout)
        # Failing while it writes the entries, the run shows the report of
        # the occasion file it was on.
        self.assertEqual(result.stdout, b"Data file: local.dat missing.\n\nPress any key...\n")
        self.assertEqual(result.stderr,
                         b"anscbbs: today.txt: its reader has taken nothing for 10 seconds\n")

    def test_a_reader_that_takes_the_bytes_slowly_gets_the_whole_bulletin(self):
        expected = screen.run_piped([DECEMBER, "expected.txt", "runbbs"], self.folder.path)
        self.assertEqual(expected.returncode, 0, expected.stderr)
        received = bytearray()

        def read_slowly():
            with open(self.path("today.txt"), "rb", buffering=0) as fifo:
                while chunk := fifo.read(16 * 1024):
                    received.extend(chunk)
                    time.sleep(0.002)

        reader = threading.Thread(target=read_slowly)
        reader.start()
        result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path,
                                  timeout=LOCK_WAIT_GUARD)
        reader.join(LOCK_WAIT_GUARD)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(bytes(received), self.folder.read("expected.txt"))


@unittest.skipUnless(os.geteuid() == 0, "links planted for root need root")
@screen.skip_on_windows("POSIX symbolic links and their owners, which wine does not show the "
                        "program, and runs as another account")
class PlantedLinksUnderRoot(HostileFolder):
    """Anyone who can write into the folder could plant these."""

    def plant(self, name, target, owner=NOBODY):
        os.symlink(target, self.path(name))
        os.lchown(self.path(name), owner, owner)

    def victim(self):
        victim = os.path.join(self.folder.path, "victim")
        with open(victim, "wb") as f:
            f.write(b"precious\n")
        return victim

    def test_a_planted_bulletin_link_is_not_followed(self):
        victim = self.victim()
        self.plant("today.txt", victim)
        result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout, general_report_line("Path/File access error"))
        self.assertEqual(self.folder.read("victim"), b"precious\n")

    def test_a_planted_local_dat_link_is_not_followed_by_add(self):
        victim = self.victim()
        os.remove(self.path("local.dat"))
        self.plant("local.dat", victim)
        result = screen.run_piped(["add"], self.folder.path, stdin=b"B1223     Bob\n")
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout, general_report_line("Path/File access error"))
        self.assertEqual(self.folder.read("victim"), b"precious\n")

    def test_a_planted_occasion_file_link_is_not_read(self):
        secret = os.path.join(self.folder.path, "secret")
        with open(secret, "wb") as f:
            f.write(crlf("S1223     the secret"))
        os.remove(self.path("Dec.dat"))
        self.plant("Dec.dat", secret)
        result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"Data file: Dec.dat missing.", result.stdout)
        self.assertNotIn(b"the secret", self.folder.read("today.txt"))

    def outside(self, files):
        """A folder outside the BBS's, standing for /etc: where a planted link leads."""
        outside = screen.TempFolder(self)
        for name, data in files.items():
            outside.write(name, data)
        return outside

    def outside_contents(self, outside):
        return {name: outside.read(name) for name in outside.listing()}

    def test_a_planted_link_to_a_folder_is_not_entered_with_C(self):
        etc = self.outside({"today.txt": b"precious\n", "Dec.dat": MONTH, "local.dat": LOCAL})
        self.plant("node1", etc.path)
        before = self.outside_contents(etc)
        for args in ([DECEMBER, "-C", "node1", "today.txt", "runbbs"],
                     ["-C", "node1", "add"],
                     ["-C", "node1", "--show", "today.txt"],
                     ["-C", "node1", "--check"]):
            with self.subTest(args):
                result = screen.run_piped(args, self.folder.path, stdin=b"B1223     Bob\n")
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr,
                                 b"anscbbs: cannot change to folder 'node1': "
                                 b"a symbolic link on its path belongs to another user\n")
                self.assertEqual(self.outside_contents(etc), before)

    def test_a_planted_link_in_the_target_of_a_root_link_is_not_followed(self):
        # /srv/bbs -> /home/bbs/files, and the owner of /home/bbs planted files -> /etc.
        etc = self.outside({"today.txt": b"precious\n", "Dec.dat": crlf("S1223     the secret"),
                            "local.dat": LOCAL})
        os.makedirs(self.path("home/bbs"))
        self.plant("home/bbs/files", etc.path)
        self.plant("bbs", self.path("home/bbs/files"), owner=0)
        before = self.outside_contents(etc)
        refused = b"a symbolic link on its path belongs to another user"
        cases = [
            ([DECEMBER, "bbs/today.txt", "runbbs"], 1, b"anscbbs: bbs/today.txt: " + refused),
            ([DECEMBER, "-C", "bbs", "today.txt", "runbbs"], 2,
             b"anscbbs: cannot change to folder 'bbs': " + refused),
            (["-C", "bbs", "add"], 2, b"anscbbs: cannot change to folder 'bbs': " + refused),
            (["--show", "bbs/Dec.dat"], 2, b"anscbbs: cannot open 'bbs/Dec.dat': " + refused),
            (["--check", "bbs/Dec.dat"], 2, b"anscbbs: bbs/Dec.dat: " + refused),
        ]
        for args, status, error in cases:
            with self.subTest(args):
                result = screen.run_piped(args, self.folder.path, stdin=b"B1223     Bob\n")
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stderr, error + b"\n")
                self.assertNotIn(b"the secret", result.stdout)
                self.assertEqual(self.outside_contents(etc), before)

    def test_shown_and_checked_files_behind_a_planted_link_are_not_read(self):
        self.folder.write("secret", crlf("S1223     the secret"))
        os.remove(self.path("Dec.dat"))
        self.plant("Dec.dat", self.path("secret"))
        refused = "a symbolic link on its path belongs to another user"
        cases = [
            (["--show", "Dec.dat"], f"anscbbs: cannot open 'Dec.dat': {refused}\n"),
            (["--check", "Dec.dat"], f"anscbbs: Dec.dat: {refused}\n"),
            (["--check"], f"anscbbs: Dec.dat: {refused}\n"),
        ]
        for args, error in cases:
            with self.subTest(args):
                result = screen.run_piped(args, self.folder.path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), error)
                self.assertNotIn(b"the secret", result.stdout)

    def test_links_owned_by_root_are_followed(self):
        os.mkdir(self.path("out"))
        self.plant("today.txt", os.path.join(self.folder.path, "out", "bulletin.txt"), owner=0)
        result = screen.run_piped([DECEMBER, "today.txt", "runbbs"], self.folder.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(self.folder.read("out/bulletin.txt").endswith(b"RUNBBS\r\n"))

    def test_a_link_of_root_hard_linked_into_the_folder_is_not_followed(self):
        # /etc/alternatives/awk, say: root's own link, to which anyone may give
        # a name of their choice in a folder they can write where the system
        # lets them link others' files (fs.protected_hardlinks=0).
        outside = screen.TempFolder(self)
        os.chmod(outside.path, 0o755)
        outside.write("victim", b"precious\n")
        system_link = os.path.join(outside.path, "awk")
        os.symlink(os.path.join(outside.path, "victim"), system_link)
        os.chown(self.folder.path, NOBODY, NOBODY)
        with open("/proc/sys/fs/protected_hardlinks") as setting:
            others_may_link = setting.read().strip() == "0"
        for way in ("linked by nobody", "the same link made by root"):
            for name, args in [("today.txt", [DECEMBER, "today.txt", "runbbs"]),
                               ("local.dat", ["add"])]:
                with self.subTest(way=way, name=name):
                    if way == "linked by nobody" and not others_may_link:
                        self.skipTest("fs.protected_hardlinks is 1: only root may link root's "
                                      "links, and the setting is the machine's to change")
                    if os.path.lexists(self.path(name)):
                        os.remove(self.path(name))
                    if way == "linked by nobody":
                        made = subprocess.run(
                            ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
                             "--clear-groups", "ln", "-P", system_link, self.path(name)],
                            capture_output=True, timeout=10)
                        self.assertEqual(made.returncode, 0, made.stderr)
                    else:
                        os.link(system_link, self.path(name), follow_symlinks=False)
                    self.assertEqual(os.lstat(self.path(name)).st_uid, 0)
                    result = screen.run_piped(args, self.folder.path, stdin=b"B1223     Bob\n")
                    self.assertEqual(result.returncode, 1, result)
                    self.assertRegex(result.stdout, general_report_line("Path/File access error"))
                    self.assertEqual(outside.read("victim"), b"precious\n")


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                     "a set-user-ID root run needs root, and setpriv to give it another real user")
@screen.skip_on_windows("set-user-ID runs and other accounts are POSIX's")
class SetUserIdRoot(unittest.TestCase):
    """A copy installed set-user-ID or set-group-ID root does nothing that the
    account that started it could not (setpriv starts it as exec would: the
    effective and saved ids root's, the real ones nobody's)."""

    RUNS = [
        ("set-user-ID root", [f"--ruid={NOBODY}", "--euid=0", f"--regid={NOBODY}"]),
        ("set-group-ID root", [f"--reuid={NOBODY}", f"--rgid={NOBODY}", "--egid=0"]),
    ]

    def test_files_closed_to_the_real_user_stay_closed(self):
        for label, ids in self.RUNS:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                os.chmod(folder.path, 0o755)
                folder.write("Dec.dat", MONTH)
                folder.write("local.dat", LOCAL)
                folder.write("secret", crlf("S1223     the secret"))
                folder.write("root.txt", b"precious\n")
                # Root's and its group's alone.
                for name, mode in [("Dec.dat", 0o644), ("local.dat", 0o664), ("secret", 0o640),
                                   ("root.txt", 0o660)]:
                    os.chmod(os.path.join(folder.path, name), mode)
                command = screen.command_for_any_account(self)

                def run(*args, stdin=b""):
                    return subprocess.run(["setpriv", *ids, "--clear-groups", *command, *args],
                                          cwd=folder.path, input=stdin, capture_output=True,
                                          timeout=20)

                shown = run("--show", "secret")
                self.assertEqual((shown.returncode, shown.stderr),
                                 (2, b"anscbbs: cannot open 'secret': Permission denied\n"))
                self.assertNotIn(b"the secret", shown.stdout)

                bulletin = run(DECEMBER, "root.txt", "runbbs")
                self.assertEqual(bulletin.returncode, 1, bulletin)
                self.assertRegex(bulletin.stdout, general_report_line("Path/File access error"))
                self.assertEqual(folder.read("root.txt"), b"precious\n")

                added = run("add", stdin=b"B1225     Bob\n")
                self.assertEqual(added.returncode, 1, added)
                self.assertNotIn(b"Date has been added", added.stdout)
                self.assertEqual(folder.read("local.dat"), LOCAL)

                # What the real user may do, it still does.
                readable = run("--show", "Dec.dat")
                self.assertEqual((readable.returncode, readable.stderr), (0, b""))
                self.assertIn(b"Ann Example", readable.stdout)


SYSOP = 4321  # an account that is not root


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                     "the owners of links matter to root; the other accounts need setpriv")
@screen.skip_on_windows("POSIX symbolic links and their owners, run as other accounts")
class SysopsOwnLinks(unittest.TestCase):
    """A sysop's own links lead everywhere the program goes: run as root, links
    owned by root; run by a user and set-user-ID root, links owned by that user
    (setpriv gives the run that real user), in that user's folders, since the
    run has that user's rights alone; run as any other account, every link, as
    the kernel follows them."""

    RUNS = [
        # label, the run's ids, the links' owner, the files' and folders' owner
        ("as root, root's links", [], 0, NOBODY),
        ("set-user-ID root, the real user's links", ["setpriv", f"--ruid={SYSOP}", "--euid=0"],
         SYSOP, SYSOP),
        ("not as root, another account's links",
         ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"], SYSOP, NOBODY),
    ]

    def bbs(self, owner, files_owner):
        """top/node -> ../data, whose month and local files and bulletin folder
        are links into store/."""
        folder = screen.TempFolder(self)
        for name in ("top", "data", "store"):
            os.mkdir(os.path.join(folder.path, name))
        folder.write("store/december", MONTH)
        folder.write("store/local", LOCAL)
        for name, target in [("top/node", "../data"), ("data/Dec.dat", "../store/december"),
                             ("data/local.dat", "../store/local"), ("data/bulletins", "../store")]:
            os.symlink(target, os.path.join(folder.path, name))
            os.lchown(os.path.join(folder.path, name), owner, owner)
        for root, folders, files in os.walk(folder.path):
            for name in [root, *(os.path.join(root, entry) for entry in folders + files)]:
                if not os.path.islink(name):
                    os.chown(name, files_owner, files_owner)
        return folder

    def run_as(self, user, args, cwd, stdin=b""):
        command = screen.command_for_any_account(self) if user else screen.COMMAND
        return subprocess.run([*user, *command, *args], cwd=cwd, input=stdin,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)

    def test_are_followed_for_every_file_and_folder(self):
        for label, user, owner, files_owner in self.RUNS:
            with self.subTest(label):
                folder = self.bbs(owner, files_owner)
                top = os.path.join(folder.path, "top")
                run = self.run_as(user, [DECEMBER, "-C", "node", "bulletins/today.txt", "runbbs"],
                                  top)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                bulletin = folder.read("store/today.txt")
                self.assertIn(b"Ann Example", bulletin)
                self.assertIn(b"Club night", bulletin)
                self.assertTrue(bulletin.endswith(b"RUNBBS\r\n"))

                add = self.run_as(user, ["-C", "node", "add"], top, stdin=b"B1225     Bob\n")
                self.assertEqual((add.returncode, add.stderr), (0, b""))
                self.assertEqual(folder.read("store/local"), LOCAL + crlf("B1225     Bob"))

                show = self.run_as(user, ["-C", "node", "--show", "bulletins/today.txt"], top)
                self.assertEqual((show.returncode, show.stderr), (0, b""))
                self.assertIn(b"Club night", show.stdout)

                # Both read through their links; the other eleven months are missing.
                for names, summary in ((["Dec.dat", "local.dat"], b"\A2 files checked: no problems"),
                                       ([], b"\n2 files checked: 11 errors, 0 warnings")):
                    checked = self.run_as(user, ["-C", "node", "--check", *names], top)
                    self.assertEqual(checked.stderr, b"")
                    self.assertRegex(checked.stdout, summary + b"\n\\Z")


class StandardStreams(unittest.TestCase):
    def test_output_that_cannot_be_written_is_an_error(self):
        folder = screen.TempFolder(self)
        folder.write("b.txt", crlf("@X0EHello"))
        for args in (["--help"], ["--version"], ["--show", "b.txt"]):
            with self.subTest(" ".join(args)):
                with open("/dev/full", "wb") as full:
                    result = subprocess.run([*screen.COMMAND, *args], cwd=folder.path,
                                            stdout=full, stderr=subprocess.PIPE, timeout=10)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 f"anscbbs: write error: {screen.reason('ENOSPC')}\n".encode())

    def test_a_closed_pipe_is_an_error(self):
        folder = screen.TempFolder(self)
        for args in (["--help"], ["--version"]):
            with self.subTest(" ".join(args)):
                read_end, write_end = os.pipe()
                os.close(read_end)
                result = subprocess.run([*screen.COMMAND, *args], cwd=folder.path,
                                        stdout=write_end, stderr=subprocess.PIPE, timeout=10)
                os.close(write_end)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 f"anscbbs: write error: {screen.reason('EPIPE')}\n".encode())

    def test_a_shown_file_name_is_quoted_on_one_line(self):
        folder = screen.TempFolder(self)
        result = screen.run_piped(["--show", "no\nsuch\x1b[2J"], folder.path)
        self.assertEqual(result.returncode, 2, result)
        self.assertEqual(result.stderr,
                         b"anscbbs: cannot open 'no\\x0Asuch\\x1B[2J': "
                         + screen.reason("ENOENT:control character").encode() + b"\n")

    def test_show_streams_a_large_file_in_constant_memory(self):
        folder = screen.TempFolder(self)
        folder.write("small.txt", crlf("@X0Ehello"))
        with open(os.path.join(folder.path, "large.txt"), "wb") as f:
            f.truncate(64 << 20)  # holes read as 00h bytes, shown as they are

        def peak_kb(name):
            process = subprocess.Popen([*screen.COMMAND, "--show", name], cwd=folder.path,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(process.pid, 0)
            self.assertEqual(os.waitstatus_to_exitcode(status), 0)
            return usage.ru_maxrss

        self.assertLess(peak_kb("large.txt"), peak_kb("small.txt") + 8 * 1024)


if __name__ == "__main__":
    unittest.main()
