"""The bash completion file, sourced in a real bash: the completion function
is called with the words as bash hands them over, and its COMPREPLY is
compared; and the file is installed where bash-completion looks for it."""

import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
BINARY = os.path.abspath(os.environ.get("ANSCBBS") or os.path.join(SOURCE, "build", "anscbbs"))
COMPLETION = os.path.join(SOURCE, "completion", "anscbbs")
BASH = shutil.which("bash") or "/bin/bash"

OPTIONS = ["-C", "--directory=", "--date=", "--show", "--check", "--codes=", "--encoding=", "-h",
           "--help", "-V", "--version", "--"]
FILES = ["Mar.dat", "MAR.bak", "local.dat", "my file.dat", "b.txt", "-odd.txt"]
FOLDERS = ["bbs", "backup"]


def complete(folder, cases):
    """COMPREPLY, sorted, for each list of words (the last one being
    completed), from one bash that has sourced the completion file."""
    script = [f"source {shell_quote(COMPLETION)}", "cd " + shell_quote(folder)]
    for words in cases:
        quoted = " ".join(shell_quote(w) for w in words)
        script += [f"COMP_WORDS=({quoted}); COMP_CWORD={len(words) - 1}; COMPREPLY=(x)",
                   "_anscbbs", "printf '%s\\x1f' \"${COMPREPLY[@]}\"", "printf '\\x1e'"]
    result = subprocess.run([BASH, "--norc", "--noprofile", "-c", "\n".join(script)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stderr == b"", result.stderr
    replies = result.stdout.decode().split("\x1e")[:-1]
    return [sorted(filter(None, reply.split("\x1f"))) for reply in replies]


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


class CompletionTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="anscbbs-completion-")
        self.addCleanup(shutil.rmtree, self.folder)
        for name in FILES:
            with open(os.path.join(self.folder, name), "w"):
                pass
        for name in FOLDERS:
            os.mkdir(os.path.join(self.folder, name))

    def test_completes_each_place_of_the_command_line(self):
        everything = sorted(FILES + FOLDERS)
        cases = [
            ("the options", ["anscbbs", "-"], OPTIONS),
            ("an option", ["anscbbs", "--ch"], ["--check"]),
            ("options with a value", ["anscbbs", "--d"], ["--date=", "--directory="]),
            ("options after options", ["anscbbs", "-h", "--date", "tomorrow", "--v"],
             ["--version"]),
            ("date words", ["anscbbs", "--date", "t"], ["today", "tomorrow"]),
            ("date words after =", ["anscbbs", "--date=to"], ["--date=today", "--date=tomorrow"]),
            ("date words, = split off", ["anscbbs", "--date", "=", "y"], ["yesterday"]),
            ("date words, = just typed", ["anscbbs", "--date", "=", ""],
             ["today", "tomorrow", "yesterday"]),
            ("forms of colour codes", ["anscbbs", "--codes", ""],
             ["at-x", "ansi", "pipe", "ctrl-a", "none"]),
            ("a form after =", ["anscbbs", "--codes=a"], ["--codes=at-x", "--codes=ansi"]),
            ("encodings", ["anscbbs", "--encoding", "=", ""], ["cp437", "utf-8"]),
            ("the output file after a form", ["anscbbs", "--codes", "pipe", "--encoding=utf-8",
                                              "A"], ["ADD"]),
            ("folders after -C", ["anscbbs", "-C", "b"], ["backup", "bbs"]),
            ("folders in -C's word", ["anscbbs", "-Cba"], ["-Cbackup"]),
            ("folders after --directory=", ["anscbbs", "--directory=bb"], ["--directory=bbs"]),
            ("folders, = split off", ["anscbbs", "--directory", "=", "ba"], ["backup"]),
            ("a file to show", ["anscbbs", "--show", "M"], ["MAR.bak", "Mar.dat"]),
            ("a file to show after =", ["anscbbs", "--show=my"], ["--show=my file.dat"]),
            ("nothing after the shown file", ["anscbbs", "--show", "Mar.dat", ""], []),
            ("a file to show after options", ["anscbbs", "--show", "--codes=ansi", "M"],
             ["MAR.bak", "Mar.dat"]),
            ("nothing after a file shown after options",
             ["anscbbs", "--show", "--codes", "ansi", "Mar.dat", ""], []),
            ("files to check", ["anscbbs", "--check", "l"], ["local.dat"]),
            ("more files to check", ["anscbbs", "-C", "bbs", "--check", "Mar.dat", "-x", "my"],
             ["my file.dat"]),
            ("a dash word to check", ["anscbbs", "--check", "-o"], ["-odd.txt"]),
            ("the output file or ADD", ["anscbbs", ""], everything + ["ADD"]),
            ("the output file", ["anscbbs", "-C", "bbs", "--date=today", "b"],
             ["b.txt", "backup", "bbs"]),
            ("ADD in lower case", ["anscbbs", "a"], ["add"]),
            ("ADD in upper case", ["anscbbs", "AD"], ["ADD"]),
            ("an output file after --", ["anscbbs", "--", "-"], ["-odd.txt"]),
            ("nothing for the BBS command", ["anscbbs", "today.txt", "r"], []),
            ("nothing after ADD", ["anscbbs", "ADD", ""], []),
        ]
        replies = complete(self.folder, [words for _, words, _ in cases])
        for (label, words, expected), reply in zip(cases, replies):
            with self.subTest(label, words=words):
                self.assertEqual(reply, sorted(expected))

    def test_registers_the_function_for_the_program(self):
        result = subprocess.run([BASH, "--norc", "--noprofile", "-c",
                                 f"source {shell_quote(COMPLETION)} && complete -p anscbbs"],
                                stdout=subprocess.PIPE, timeout=60)
        self.assertEqual(result.stdout.decode().strip(), "complete -F _anscbbs anscbbs")

    def test_offers_every_option_that_help_lists(self):
        help_text = subprocess.run([BINARY, "--help"], stdout=subprocess.PIPE,
                                   timeout=60).stdout.decode()
        listed = set()
        for line in help_text.splitlines():
            if line.startswith("  -"):
                for form in line.strip().split("  ")[0].split(", "):
                    name = form.split(" ")[0]
                    listed.add(name.split("=")[0] + ("=" if "=" in name else ""))
        self.assertEqual(listed, set(OPTIONS))

    def test_cmake_install_puts_it_where_bash_completion_looks(self):
        build = os.path.dirname(BINARY)
        if not os.path.exists(os.path.join(build, "cmake_install.cmake")):
            self.skipTest(f"{build} is not a CMake build folder")
        prefix = tempfile.mkdtemp(prefix="anscbbs-prefix-")
        self.addCleanup(shutil.rmtree, prefix)
        result = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(prefix, "share/bash-completion/completions/anscbbs"), "rb") as a, \
                open(COMPLETION, "rb") as b:
            self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    unittest.main()
