"""scripts/format --check, the formatting stage of scripts/check: it passes
on the tree as committed, prints the change a badly laid out file needs and
fails, and works as root in a checkout that another account owns (a sysop's
copy), which git refuses by default, and on a tree that is no git checkout
(a release tarball), as scripts/check-includes does."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from package_build import SOURCE

OTHER_ACCOUNT = 65534  # nobody


def git_checkout():
    return os.path.exists(os.path.join(SOURCE, ".git")) and shutil.which("git")


@unittest.skipUnless(git_checkout() and shutil.which("clang-format"),
                     "needs a git checkout, git and clang-format")
class FormatScriptTest(unittest.TestCase):

    def setUp(self):
        work = tempfile.mkdtemp(prefix="anscbbs-format-")
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        self.clone = os.path.join(work, "anscbbs")
        # The committed tree in a repository of its own; git archive, unlike a
        # clone, works whoever owns the source's repository.
        os.mkdir(self.clone)
        archive = subprocess.run(["git", "-c", f"safe.directory={SOURCE}", "-C", SOURCE,
                                  "archive", "--format=tar", "HEAD"],
                                 stdout=subprocess.PIPE, check=True, timeout=120).stdout
        subprocess.run(["tar", "-x", "-C", self.clone], input=archive, check=True, timeout=120)
        for command in (["init", "-q"], ["add", "-A"]):
            subprocess.run(["git", "-C", self.clone, *command], check=True, timeout=120)
        # The scripts as they stand in this tree, committed or not.
        for script in ("format", "check-includes", "source-files"):
            shutil.copy(os.path.join(SOURCE, "scripts", script),
                        os.path.join(self.clone, "scripts", script))

    def check(self, script="format", *args):
        return subprocess.run([os.path.join(self.clone, "scripts", script), *args],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)

    def owned_by_another_account(self):
        for folder, dirs, files in os.walk(self.clone):
            for name in dirs + files:
                os.lchown(os.path.join(folder, name), OTHER_ACCOUNT, OTHER_ACCOUNT)
        os.lchown(self.clone, OTHER_ACCOUNT, OTHER_ACCOUNT)

    def passes_and_fails_with_the_diff(self):
        result = self.check("format", "--check")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        path = os.path.join(self.clone, "src", "main.cpp")
        with open(path, "rb") as f:
            original = f.read()
        with open(path, "ab") as f:
            f.write(b"int  badly_laid_out;\n")
        result = self.check("format", "--check")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"-int  badly_laid_out;\n+int badly_laid_out;\n", result.stdout)
        self.assertIn(b"src/main.cpp", result.stdout)
        with open(path, "wb") as f:
            f.write(original)

    def test_passes_on_the_committed_tree_and_fails_with_the_diff(self):
        cases = [("own checkout", False)]
        if os.geteuid() == 0:
            cases.append(("checkout of another account, as root", True))
        for name, foreign in cases:
            with self.subTest(name):
                if foreign:
                    self.owned_by_another_account()
                self.passes_and_fails_with_the_diff()

    def test_a_tree_without_git_is_checked_whole(self):
        shutil.rmtree(os.path.join(self.clone, ".git"))
        self.passes_and_fails_with_the_diff()
        result = self.check("check-includes")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # A climbing include in a file of each kind the rule reads.
        kinds = [os.path.relpath(sorted(glob.glob(os.path.join(self.clone, pattern),
                                                  recursive=True))[0], self.clone)
                 for pattern in ("src/**/*.in", "tests/**/*_test.cpp", "src/**/*.h")]
        for name in ["src/main.cpp", *kinds]:
            with self.subTest(name):
                path = os.path.join(self.clone, name)
                with open(path, "rb") as f:
                    original = f.read()
                with open(path, "ab") as f:
                    f.write(b'#include "../bulletin/calendar.h"\n')
                result = self.check("check-includes")
                with open(path, "wb") as f:
                    f.write(original)
                self.assertEqual(result.returncode, 1)
                self.assertRegex(result.stdout.decode(),
                                 rf"\A{name}:[0-9]+:#include \"\.\./bulletin/calendar\.h\"\n\Z")
        # A tree holding none of the files is refused, not passed.
        for folder in ("src", "tests", "bench", "fuzz", "packaging"):
            shutil.rmtree(os.path.join(self.clone, folder))
        for script, args in (("format", ["--check"]), ("check-includes", [])):
            with self.subTest(f"{script}, no files"):
                result = self.check(script, *args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"no file matches", result.stderr)

    def test_the_include_rules_of_the_folders_inside_the_layers(self):
        # (file, included header, refused): the files and the terminal never
        # include each other, text includes neither, the base includes no
        # wing; every wing may include the base and the text wing. The
        # reading of occasion files and the colour-code forms are reached
        # through their front headers alone, but by their own files and
        # their tests.
        cases = [
            ("src/platform/files/posix_path_walk.cpp", "platform/terminal/console.h", True),
            ("src/platform/terminal/terminal_console.cpp", "platform/files/file_system.h", True),
            ("src/platform/text/quoting.cpp", "platform/terminal/key.h", True),
            ("src/platform/text/posix_cp437.cpp", "platform/files/posix_path_walk.h", True),
            ("src/platform/posix_clock.cpp", "platform/text/cp437.h", True),
            ("tests/platform/files/posix_path_walk_test.cpp", "platform/terminal/console.h", True),
            ("src/platform/files/posix_path_walk.cpp", "platform/text/quoting.h", False),
            ("src/platform/terminal/key_decoder.cpp", "platform/failure.h", False),
            ("src/app/show_mode.cpp", "platform/files/file_reader.h", False),
            ("src/bulletin/bulletin_run.cpp", "bulletin/reading/line_scanners.h", True),
            ("src/app/check_mode.cpp", "bulletin/reading/packed_lines.h", True),
            ("src/app/colour_codes.cpp", "bulletin/code_forms/form_rules.h", True),
            ("src/bulletin/bulletin_run.cpp", "bulletin/reading/occasion_reading.h", False),
            ("src/bulletin/reading/occasion_file_pass.cpp", "bulletin/reading/line_scanners.h",
             False),
            ("src/bulletin/code_forms.cpp", "bulletin/code_forms/form_rules.h", False),
            ("tests/bulletin/reading/occasion_line_cutter_test.cpp",
             "bulletin/reading/line_scanners.h", False),
        ]
        for name, header, refused in cases:
            with self.subTest(f"{name} includes {header}"):
                path = os.path.join(self.clone, name)
                with open(path, "rb") as f:
                    original = f.read()
                with open(path, "ab") as f:
                    f.write(f'#include "{header}"\n'.encode())
                result = self.check("check-includes")
                with open(path, "wb") as f:
                    f.write(original)
                if refused:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertRegex(result.stdout.decode(),
                                     rf"\A{name}:[0-9]+:#include \"{header}\"\n\Z")
                else:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
