"""The Windows recipes of docs/BBS-PACKAGES.md and the README's Task
Scheduler line, run under wine with the Windows build of the program
(ANSCBBS_WINDOWS, the path of an anscbbs.exe; scripts/check gives its
windows stage's): in a wine folder of the test's own whose drive C: holds
the program as C:\\anscbbs\\anscbbs.exe and each recipe's folders as the page
names them, each recipe's command line, started in the recipe's folder with
no input, writes the bulletin silently into the file the recipe names, in
its colour codes and encoding; each scheduler entry (Synchronet's timed
event, the Task Scheduler's command) holds its recipe's command word for
word within the scheduler's length limit, and run as that scheduler runs it
(through cmd /c, from the folder it starts in) writes the bulletin with an
empty log, and on a failed night ends with exit status 1 and its report in
the log.

Skipped where wine or the program is missing."""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from test_bbs_recipes import CP437_TEXT, FILE_END, FIRST_CODE, UTF8_TEXT

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
EXAMPLES = os.path.abspath(os.environ.get("ANSCBBS_EXAMPLES") or os.path.join(SOURCE, "examples"))
PROGRAM = os.environ.get("ANSCBBS_WINDOWS")
PAGE = os.path.join(SOURCE, "docs", "BBS-PACKAGES.md")
INSTALLED = "C:\\anscbbs\\anscbbs.exe"

sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
from wine_prefix import WinePrefix, wine_program  # noqa: E402

RECIPE = re.compile(r"^<!-- windows-recipe: (\S+) (.*?) -->\n```\w*\n(.*?)\n```", re.M | re.S)
NIGHTLY = re.compile(r"^<!-- windows-nightly: (\S+) -->\n```\w*\n(.*?)\n```", re.M | re.S)
SCHTASKS = re.compile(r'^schtasks /Create /SC DAILY /ST 00:05 /TN \S+ /TR "(.*)"$', re.M)
# The redirections a scheduler entry adds to its recipe's command.
REDIRECTIONS = re.compile(r"^ <NUL >>(\S+) 2>&1$")
# Synchronet's longest command line (LEN_CMD), the Task Scheduler's longest /TR.
SYNCHRONET_COMMAND_LIMIT = 100
TASK_COMMAND_LIMIT = 261
# Where the Task Scheduler starts a task that names no start-in folder.
TASK_FOLDER = "C:\\windows\\system32"
RUN_TIMEOUT = 60


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def recipes():
    """(name, settings, command) of every Windows recipe on the page."""
    return [(name, dict(pair.split("=", 1) for pair in settings.split()), command)
            for name, settings, command in RECIPE.findall(read(PAGE))]


def recipe_of(name):
    found = [recipe for recipe in recipes() if recipe[0] == name]
    assert len(found) == 1, (name, found)
    return found[0]


def entries():
    """name -> the text of each scheduler entry on the page."""
    return dict(NIGHTLY.findall(read(PAGE)))


def scheduler_fields(entry):
    """The fields of a Synchronet timed event as the page gives them: a name,
    two or more blanks, the value."""
    return dict(re.findall(r"^(\S.*?)  +(\S.*)$", entry, re.M))


class WindowsRecipesTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not wine_program():
            raise unittest.SkipTest("wine64 is not installed (package wine64)")
        if not PROGRAM or not os.path.isfile(PROGRAM):
            raise unittest.SkipTest("no Windows build of the program: ANSCBBS_WINDOWS names no "
                                    "anscbbs.exe (scripts/check's windows stage gives one)")
        cls.work = tempfile.mkdtemp(prefix="anscbbs-windows-recipes-")
        cls.wine = WinePrefix(os.path.join(cls.work, "wine"))
        cls.wine.start(os.environ)
        program = cls.linux_path(INSTALLED)
        os.makedirs(os.path.dirname(program))
        shutil.copy(PROGRAM, program)

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop(os.environ)
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def linux_path(cls, path):
        """Where a path of drive C: is in the wine folder."""
        assert re.match(r"^[Cc]:\\", path), path
        return os.path.join(cls.wine.folder, "drive_c", *path[3:].split("\\"))

    def make_folders(self, occasions, display):
        """The example occasion files in occasions, with a line of CP437
        letters and box characters for yesterday, today and tomorrow, and an
        empty display folder; removed again after the test."""
        for folder in (occasions, display):
            top = self.linux_path(folder[:3] + folder[3:].split("\\")[0])
            if top != self.linux_path("C:\\windows") and os.path.exists(top):
                shutil.rmtree(top)
            self.addCleanup(shutil.rmtree, top, ignore_errors=True)
        shutil.copytree(EXAMPLES, self.linux_path(occasions))
        os.makedirs(self.linux_path(display), exist_ok=True)
        with open(os.path.join(self.linux_path(occasions), "local.dat"), "ab") as f:
            for days in (-1, 0, 1):
                day = datetime.date.today() + datetime.timedelta(days=days)
                f.write(b"S%02d%02d     %s\r\n" % (day.month, day.day, CP437_TEXT))

    def run_windows(self, words, folder):
        """Runs a Windows command line, given as its words, started in the
        folder of drive C: that is named; its exit status and output."""
        self.assertNotIn('"', " ".join(words), "quoted words are not split here")
        result = subprocess.run([self.wine.wine, *words],
                                cwd=self.linux_path(folder), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=self.wine.environment({"PATH": "/usr/bin:/bin", "LANG": "C"}),
                                timeout=RUN_TIMEOUT, check=False)
        return result.returncode, result.stdout, result.stderr

    def assert_bulletin(self, settings, bbs_command=b""):
        """The bulletin the recipe names, alone in its folder, in the recipe's
        form and encoding, ending with the BBS command (none: the form's end
        code alone)."""
        display = self.linux_path(settings["display"])
        name = settings["file"].split("\\")[-1]
        if settings["display"] == settings["occasions"]:
            self.assertIn(name, os.listdir(display))
        else:
            self.assertEqual(os.listdir(display), [name])
        written = read_bytes(os.path.join(display, name))
        self.assertTrue(written.startswith(FIRST_CODE[settings["codes"]]), written[:40])
        if settings["codes"] != "at-x":
            self.assertNotIn(b"@X", written)
        if settings["encoding"] == "utf-8":
            self.assertIn(UTF8_TEXT, written)
        else:
            self.assertIn(CP437_TEXT, written)
        self.assertTrue(written.endswith(b" \r\n" + bbs_command + FILE_END[settings["codes"]]
                                         + b"\r\n"), written[-40:])

    def test_the_page_has_a_windows_recipe_for_synchronet_and_mystic(self):
        self.assertEqual({name for name, _, _ in recipes()}, {"synchronet", "mystic"})
        self.assertEqual(set(entries()), {"synchronet", "mystic"})
        for name, settings, command in recipes():
            with self.subTest(recipe=name):
                self.assertEqual(set(settings),
                                 {"dir", "occasions", "display", "file", "codes", "encoding"})
                words = command.split()
                self.assertEqual(words[0], INSTALLED)
                self.assertIn(f"--codes={settings['codes']}", words)
                # cp437 is the default, which a command line may leave out.
                if settings["encoding"] != "cp437" or any(w.startswith("--encoding")
                                                          for w in words):
                    self.assertIn(f"--encoding={settings['encoding']}", words)

    def test_each_recipe_writes_its_bulletin(self):
        for name, settings, command in recipes():
            with self.subTest(recipe=name):
                self.make_folders(settings["occasions"], settings["display"])
                status, out, err = self.run_windows(command.split(), settings["dir"])
                self.assertEqual((status, out, err), (0, b"", b""))
                self.assert_bulletin(settings)

    def scheduler_runs(self):
        """(name, recipe settings, the words cmd /c is given, the folder it
        starts in, the log's path) of each scheduler entry, after checking
        that it holds its recipe's command word for word."""
        runs = []
        name, settings, command = recipe_of("synchronet")
        fields = scheduler_fields(entries()["synchronet"])
        self.assertEqual(fields["Start-up Directory"], settings["dir"])
        self.assertEqual((fields["Execution Time"], fields["Execution Days of Week"]),
                         ("00:05", "All"))
        self.assertEqual((fields["Native Executable"], fields["Background Execution"]),
                         ("Yes", "No"))
        line = fields["Command Line"]
        self.assertLessEqual(len(line), SYNCHRONET_COMMAND_LIMIT)
        self.assertTrue(line.startswith(command), line)
        log = REDIRECTIONS.match(line[len(command):])
        self.assertTrue(log, line)
        # Synchronet runs a command line with redirections as %COMSPEC% /C.
        runs.append((name, settings, line.split(), settings["dir"],
                     settings["dir"] + "\\" + log.group(1)))
        name, settings, command = recipe_of("mystic")
        for entry_name, task in (("mystic", entries()["mystic"]), ("README", readme_task())):
            found = SCHTASKS.findall(task)
            self.assertEqual(len(found), 1, task)
            self.assertLessEqual(len(found[0]), TASK_COMMAND_LIMIT)
            self.assertTrue(found[0].startswith("cmd /c "), found[0])
            task_command = found[0][len("cmd /c "):]
            if entry_name == "README":
                settings, command = readme_settings(task_command)
            self.assertTrue(task_command.startswith(command), task_command)
            log = REDIRECTIONS.match(task_command[len(command):])
            self.assertTrue(log, task_command)
            runs.append((entry_name, settings, task_command.split(), TASK_FOLDER, log.group(1)))
        return runs

    def test_each_scheduler_entry_writes_its_bulletin(self):
        for name, settings, words, folder, log in self.scheduler_runs():
            with self.subTest(entry=name):
                self.make_folders(settings["occasions"], settings["display"])
                status, out, err = self.run_windows(["cmd", "/c", *words], folder)
                self.assertEqual((status, out, err), (0, b"", b""))
                self.assertEqual(read_bytes(self.linux_path(log)), b"")
                os.remove(self.linux_path(log))
                self.assert_bulletin(settings, settings.get("bbs_command", b""))

    def test_each_scheduler_entry_ends_on_a_failed_night(self):
        # No local.dat: the data-file failure report, which waits for a key
        # whenever its output is a console.
        for name, settings, words, folder, log in self.scheduler_runs():
            with self.subTest(entry=name):
                self.make_folders(settings["occasions"], settings["display"])
                os.remove(os.path.join(self.linux_path(settings["occasions"]), "local.dat"))
                status, out, err = self.run_windows(["cmd", "/c", *words], folder)
                self.assertEqual((status, out, err), (1, b"", b""))
                self.assertIn(b"Data file: local.dat missing.", read_bytes(self.linux_path(log)))


def readme_task():
    """The README's Task Scheduler line."""
    return "\n".join(line.strip() for line in read(os.path.join(SOURCE, "README.md")).splitlines()
                     if line.strip().startswith("schtasks /Create"))


def readme_settings(task_command):
    """The recipe of the README's Task Scheduler line: the folder of -C holds
    the occasion files and, named in it, the bulletin; the words after the
    bulletin are the BBS command."""
    words = task_command.split()
    folder = words[words.index("-C") + 1]
    bulletin = words[words.index("-C") + 2]
    redirections = next(i for i, word in enumerate(words) if word.startswith("<"))
    settings = {"dir": TASK_FOLDER, "occasions": folder, "display": folder,
                "file": folder + "\\" + bulletin, "codes": "at-x", "encoding": "cp437",
                "bbs_command": " ".join(words[words.index(bulletin) + 1:redirections]).upper()
                .encode()}
    return settings, " ".join(words[:redirections])


if __name__ == "__main__":
    unittest.main()
