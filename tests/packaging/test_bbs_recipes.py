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
with NAME."""

import datetime
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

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
}

# What the form writes on the file's last line, before its line end, so that
# the BBS's own text after the bulletin is not painted in its colours.
FILE_END = {"at-x": b"", "ansi": b"\x1b[0m", "pipe": b"|07|16", "ctrl-a": b"\x01N"}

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

    def test_each_recipe_writes_its_bulletin(self):
        for name, settings, command in recipes():
            with self.subTest(recipe=name):
                self.assert_recipe_runs(settings, command)

    def test_each_scheduler_entry_holds_its_recipes_commands(self):
        entries = NIGHTLY.findall(read_page())
        self.assertTrue(entries)
        for name, block in entries:
            mine = [command for recipe, _, command in recipes() if recipe.startswith(name)]
            self.assertTrue(mine, name)
            for command in mine:
                words = shlex.split(command)
                with self.subTest(entry=name, command=command):
                    self.assertIn(f"@execute:{words[0]}", block)
                    quoted = ", ".join(f'"{word}"' for word in words[1:])
                    self.assertIn(f"args: [ {quoted} ]", block)

    def assert_recipe_runs(self, settings, command):
        root = tempfile.mkdtemp(prefix="anscbbs-recipe-")
        self.addCleanup(shutil.rmtree, root)
        occasions = root + settings["occasions"]
        display = root + settings["display"]
        shutil.copytree(EXAMPLES, occasions)
        os.makedirs(display)
        # A line of CP437 letters and box characters for yesterday, today
        # and tomorrow: the run shows one of them whenever it runs.
        with open(os.path.join(occasions, "local.dat"), "ab") as f:
            for days in (-1, 0, 1):
                day = datetime.date.today() + datetime.timedelta(days=days)
                f.write(b"S%02d%02d     %s\r\n" % (day.month, day.day, CP437_TEXT))

        words = shlex.split(command)
        self.assertEqual(words[0], INSTALLED)
        self.assertIn(f"--codes={settings['codes']}", words)
        self.assertIn(f"--encoding={settings['encoding']}", words)
        folders = sorted((settings["occasions"], settings["display"]), key=len, reverse=True)

        def localised(word):
            for folder in folders:
                if word == folder or word.startswith(folder + "/"):
                    return root + word
            return word

        args = [BINARY] + [localised(word) for word in words[1:]]
        result = subprocess.run(args, cwd="/", env={"PATH": "/usr/bin:/bin", "LANG": "C"},
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=30, start_new_session=True)
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        self.assertEqual(os.listdir(display), [os.path.basename(settings["file"])])
        with open(root + settings["file"], "rb") as f:
            written = f.read()
        self.assertTrue(written.startswith(FIRST_CODE[settings["codes"]]), written[:40])
        if settings["codes"] != "at-x":
            self.assertNotIn(b"@X", written)
        if settings["encoding"] == "utf-8":
            self.assertIn(UTF8_TEXT, written)
            written.decode("utf-8")
        else:
            self.assertIn(CP437_TEXT, written)
        # No BBS command: the last line holds only the form's end code.
        self.assertTrue(written.endswith(b" \r\n" + FILE_END[settings["codes"]] + b"\r\n"),
                        written[-40:])


if __name__ == "__main__":
    unittest.main()
