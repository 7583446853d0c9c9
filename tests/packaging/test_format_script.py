"""scripts/format --check, the formatting stage of scripts/check: it passes
on the tree as committed, prints the change a badly laid out file needs and
fails, and works as root in a checkout that another account owns (a sysop's
copy), which git refuses by default."""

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
        # The script as it stands in this tree, committed or not.
        shutil.copy(os.path.join(SOURCE, "scripts", "format"),
                    os.path.join(self.clone, "scripts", "format"))

    def check(self):
        return subprocess.run([os.path.join(self.clone, "scripts", "format"), "--check"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)

    def owned_by_another_account(self):
        for folder, dirs, files in os.walk(self.clone):
            for name in dirs + files:
                os.lchown(os.path.join(folder, name), OTHER_ACCOUNT, OTHER_ACCOUNT)
        os.lchown(self.clone, OTHER_ACCOUNT, OTHER_ACCOUNT)

    def test_passes_on_the_committed_tree_and_fails_with_the_diff(self):
        cases = [("own checkout", False)]
        if os.geteuid() == 0:
            cases.append(("checkout of another account, as root", True))
        for name, foreign in cases:
            with self.subTest(name):
                if foreign:
                    self.owned_by_another_account()
                result = self.check()
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                path = os.path.join(self.clone, "src", "main.cpp")
                with open(path, "rb") as f:
                    original = f.read()
                with open(path, "ab") as f:
                    f.write(b"int  badly_laid_out;\n")
                result = self.check()
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"-int  badly_laid_out;\n+int badly_laid_out;\n", result.stdout)
                self.assertIn(b"src/main.cpp", result.stdout)
                with open(path, "wb") as f:
                    f.write(original)


if __name__ == "__main__":
    unittest.main()
