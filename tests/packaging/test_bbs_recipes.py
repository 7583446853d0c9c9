"""The recipes of docs/BBS-PACKAGES.md: each recipe's command line, run as a
nightly job runs it (no terminal, no input, a bare environment) in folders
laid out as the recipe says, writes the bulletin silently into the file the
recipe names, in the recipe's colour codes and encoding; and each event
scheduler entry the page gives holds its recipe's command word for word.

A recipe is an HTML comment line

    <!-- recipe: NAME occasions=DIR display=DIR file=PATH codes=C encoding=E -->

followed by a fenced block holding the command line; an entry for a BBS's
own scheduler is a comment line "<!-- nightly: NAME -->" followed by a
fenced block, and it holds the command of every recipe whose name starts
with NAME, run through /bin/sh with null input and a log. Each such entry's
command, run as its scheduler runs it (in a pseudo-terminal nobody types
on), writes the bulletin, and on a night the run fails it ends with exit
status 1 and its report in the log instead of waiting for a key."""

import datetime
import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

import pexpect

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
BINARY = os.path.abspath(os.environ.get("ANSCBBS") or os.path.join(SOURCE, "build", "anscbbs"))
EXAMPLES = os.path.abspath(os.environ.get("ANSCBBS_EXAMPLES") or os.path.join(SOURCE, "examples"))
PAGE = os.path.join(SOURCE, "docs", "BBS-PACKAGES.md")
INSTALLED = "/usr/bin/anscbbs"

RECIPE = re.compile(r"^<!-- recipe: (\S+) (.*?) -->\n```\w*\n(.*?)\n```", re.M | re.S)
NIGHTLY = re.compile(r"^<!-- nightly: (\S+) -->\n```\w*\n(.*?)\n```", re.M | re.S)

# How each form's bulletin begins: the banner line's code, yellow on black.
FIRST_CODE = {
    "at-x": b"@X0E",
    "ansi": b"\x1b[0;1;33;40m",
    "pipe": b"|14|16",
    "ctrl-a": b"\x01N\x01Y\x01H\x010",
    "none": b"",
}

# How long a scheduler's entry may take before it is taken to wait for a key.
ENTRY_TIMEOUT = 20

# What the form writes on the file's last line, before its line end, so that
# the BBS's own text after the bulletin is not painted in its colours.
FILE_END = {"at-x": b"", "ansi": b"\x1b[0m", "pipe": b"|07|16", "ctrl-a": b"\x01N", "none": b""}

# A text of CP437 letters and box characters, and what it is in UTF-8.
CP437_TEXT = b"Caf\x82 \xc9\xcd\xbb \xb0\xdb"
UTF8_TEXT = "Café ╔═╗ ░█".encode("utf-8")


def read_page():
    with open(PAGE, encoding="utf-8") as f:
        return f.read()


def recipes():
    """(name, settings, command) of every recipe on the page."""
    found = []
    for name, settings, command in RECIPE.findall(read_page()):
        found.append((name, dict(pair.split("=", 1) for pair in settings.split()), command))
    return found


class BbsRecipesTest(unittest.TestCase):

    def test_the_page_has_a_recipe_for_each_package(self):
        names = {name.split("-")[0] for name, _, _ in recipes()}
        self.assertEqual(names, {"synchronet", "mystic", "enigma", "wwiv", "talisman", "icyboard"})
        for name, settings, _ in recipes():
            with self.subTest(recipe=name):
                self.assertEqual(set(settings),
                                 {"occasions", "display", "file", "codes", "encoding"})

    def test_packages_that_show_the_command_as_text_are_told_to_leave_it_empty(self):
        # The example settings' BBS command would be a line of text to every
        # caller of these packages: the settings file and each recipe say so.
        with open(os.path.join(SOURCE, "contrib", "bbs.conf"), encoding="utf-8") as f:
            settings = f.read()
        comment = settings[:settings.index("\nANSCBBS_COMMAND=")]
        comment = comment[comment.rindex("# The BBS command"):]
        self.assertIn("(ANSCBBS_COMMAND=)", comment)
        page = read_page()
        for package in ("Mystic", "WWIV", "Talisman"):
            with self.subTest(package=package):
                self.assertIn(package, comment)
                section = page[page.index(f"\n## {package}\n"):]
                section = section[:section.index("<!-- recipe:")]
                self.assertIn("`ANSCBBS_COMMAND=`", section)

    def test_each_recipe_writes_its_bulletin(self):
        for name, settings, command in recipes():
            with self.subTest(recipe=name):
                self.assert_recipe_runs(settings, command)

    def test_each_scheduler_entry_holds_its_recipes_commands(self):
        entries = scheduler_entries()
        self.assertEqual({name for name, _, _ in entries}, {"enigma", "icyboard"})
        for name, program, args in entries:
            with self.subTest(entry=name, args=args):
                self.assertIn(program, ("/bin/sh", "sh"))
                self.assertEqual(args[0], "-c")
                self.assertEqual(len(args), 2)
                settings, _, before, after = self.entry_recipe(name, args[1])
                self.assertIn(before, ([], ["exec"]))
                log = settings["occasions"] + "/anscbbs.log"
                self.assertEqual(after, ["</dev/null", f">>{log}", "2>&1"])
        for name in {name for name, _, _ in entries}:
            mine = [command for recipe, _, command in recipes() if recipe.startswith(name)]
            held = [self.entry_recipe(entry, args[1])[1]
                    for entry, _, args in entries if entry == name]
            self.assertEqual(sorted(mine), sorted(held), name)

    def test_each_scheduler_entry_writes_its_bulletin_in_a_terminal(self):
        for name, program, args in scheduler_entries():
            settings, command, _, _ = self.entry_recipe(name, args[1])
            with self.subTest(entry=name, command=command):
                root = self.make_folders(settings)
                status, screen = self.run_entry(root, settings, program, args)
                self.assertEqual(status, 0, screen)
                self.assertEqual(screen, b"")
                self.assertEqual(read_bytes(root + settings["occasions"] + "/anscbbs.log"), b"")
                self.assert_bulletin(root, settings, command)

    def test_each_scheduler_entry_ends_on_a_failed_night(self):
        # No local.dat: the data-file failure report, which waits for a key
        # whenever its output is a terminal. The scheduler's terminal is one
        # nobody types on, so the entry must not let the report see it.
        for name, program, args in scheduler_entries():
            settings, command, _, _ = self.entry_recipe(name, args[1])
            with self.subTest(entry=name, command=command):
                root = self.make_folders(settings)
                os.remove(root + settings["occasions"] + "/local.dat")
                status, screen = self.run_entry(root, settings, program, args)
                self.assertEqual(status, 1, screen)
                self.assertEqual(screen, b"")
                log = read_bytes(root + settings["occasions"] + "/anscbbs.log")
                self.assertIn(b"Data file: local.dat missing.", log)

    def entry_recipe(self, name, script):
        """(settings, command, words before, words after) of the recipe whose
        command line the scheduler entry's shell script holds word for word."""
        words = shlex.split(script)
        for recipe, settings, command in recipes():
            wanted = shlex.split(command)
            for start in range(len(words) - len(wanted) + 1):
                if recipe.startswith(name) and words[start:start + len(wanted)] == wanted:
                    return settings, command, words[:start], words[start + len(wanted):]
        self.fail(f"no recipe of {name} in {script!r}")

    def run_entry(self, root, settings, program, args):
        """Runs a scheduler entry's command as its scheduler does: in a
        pseudo-terminal of 80 by 24 that nobody types on, from the BBS's
        folder. Its exit status, and what it showed on the terminal."""
        script = localised_text(root, settings, args[1]).replace(INSTALLED, BINARY)
        child = pexpect.spawn(program, [args[0], script], cwd=os.path.dirname(root + settings["occasions"]),
                              env={"PATH": "/usr/bin:/bin", "LANG": "C", "TERM": "xterm"},
                              dimensions=(24, 80), timeout=ENTRY_TIMEOUT)
        self.addCleanup(child.close, force=True)
        try:
            child.expect(pexpect.EOF)
        except pexpect.TIMEOUT:
            self.fail(f"still running after {ENTRY_TIMEOUT} s: {child.before!r}")
        screen = child.before
        status = child.wait()
        return status, screen

    def make_folders(self, settings):
        """A root holding the recipe's folders: the example occasion files,
        with a line of CP437 letters and box characters for yesterday, today
        and tomorrow (the run shows one of them whenever it runs), and an
        empty display folder."""
        root = tempfile.mkdtemp(prefix="anscbbs-recipe-")
        self.addCleanup(shutil.rmtree, root)
        occasions = root + settings["occasions"]
        shutil.copytree(EXAMPLES, occasions)
        os.makedirs(root + settings["display"])
        with open(os.path.join(occasions, "local.dat"), "ab") as f:
            for days in (-1, 0, 1):
                day = datetime.date.today() + datetime.timedelta(days=days)
                f.write(b"S%02d%02d     %s\r\n" % (day.month, day.day, CP437_TEXT))
        return root

    def assert_recipe_runs(self, settings, command):
        root = self.make_folders(settings)
        words = shlex.split(command)
        self.assertEqual(words[0], INSTALLED)
        self.assertIn(f"--codes={settings['codes']}", words)
        self.assertIn(f"--encoding={settings['encoding']}", words)
        args = [BINARY] + [localised_text(root, settings, word) for word in words[1:]]
        result = subprocess.run(args, cwd="/", env={"PATH": "/usr/bin:/bin", "LANG": "C"},
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=30, start_new_session=True)
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        self.assert_bulletin(root, settings, command)

    def assert_bulletin(self, root, settings, command):
        """The bulletin the recipe names, alone in its folder, in the recipe's
        form and encoding, its last line the BBS command the command line
        gives after the bulletin (none: the form's end code alone)."""
        display = root + settings["display"]
        self.assertEqual(os.listdir(display), [os.path.basename(settings["file"])])
        written = read_bytes(root + settings["file"])
        self.assertTrue(written.startswith(FIRST_CODE[settings["codes"]]), written[:40])
        if settings["codes"] != "at-x":
            self.assertNotIn(b"@X", written)
        if settings["codes"] == "none":
            self.assertNotIn(b"\x1b", written)
        if settings["encoding"] == "utf-8":
            self.assertIn(UTF8_TEXT, written)
            written.decode("utf-8")
        else:
            self.assertIn(CP437_TEXT, written)
        words = shlex.split(command)
        bbs_command = " ".join(words[words.index(settings["file"]) + 1:]).upper().encode()
        self.assertTrue(written.endswith(b" \r\n" + bbs_command + FILE_END[settings["codes"]] + b"\r\n"),
                        written[-40:])


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def localised_text(root, settings, text):
    """The text with each of the recipe's folders, where it begins a path,
    moved under root."""
    for folder in sorted((settings["occasions"], settings["display"]), key=len, reverse=True):
        text = re.sub(r"(?<![\w/.-])" + re.escape(folder) + r"(?=/|\s|$)",
                      lambda _: root + folder, text)
    return text


def scheduler_entries():
    """(name, program, args) of each command the page's scheduler entries
    run: an ENiGMA½ event's @execute program with its args, an IcyBoard
    event's command handed to sh -c."""
    found = []
    for name, block in NIGHTLY.findall(read_page()):
        for program, args in re.findall(r"action: @execute:(\S+)\n\s*args: \[ (.*) \]", block):
            found.append((name, program, json.loads(f"[{args}]")))
        for command in re.findall(r'^command = (".*")$', block, re.M):
            found.append((name, "sh", ["-c", json.loads(command)]))
    return found

if __name__ == "__main__":
    unittest.main()
