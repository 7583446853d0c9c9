"""The terminal's characters end to end: in a UTF-8 locale the CP437 bytes of
the files are shown as their characters and typed characters are stored as
CP437 bytes; in the C locale bytes go through as they are."""

import os
import subprocess
import unittest

import screen
from screen import crlf
from test_add_mode import CONFIRMATION, HELP

UTF8 = {"LC_ALL": "C.UTF-8"}
C_LOCALE = {"LC_ALL": "C"}

# Characters as typed, and the CP437 byte each is stored as.
TYPED = [("é", 0x82), ("ü", 0x81), ("ß", 0xE1), ("─", 0xC4), ("╔", 0xC9)]


def start_add(test, folder, env):
    term = screen.terminal(test, ["ADD"], cwd=folder.path, env=env)
    term.wait_for(HELP[-1])
    term.settle()
    term.wait_for_key_wait()
    return term


def type_text(term, text):
    term.type_keys(*[c.encode() for c in text])
    term.settle()


def bells(term):
    return term.raw.count(b"\x07")


def enter_and_read(test_case, term, folder):
    """Enter ends the line: the confirmation, exit 0, and what local.dat holds."""
    term.type_keys("enter")
    term.wait_for(CONFIRMATION, timeout=10)
    test_case.assertEqual(term.wait_exit(), 0)
    return folder.read("local.dat")


class Utf8TypingTest(unittest.TestCase):

    def test_typed_characters_are_shown_and_stored_in_cp437(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder, UTF8)
        text = "S0305     Müller " + "".join(c for c, _ in TYPED)
        type_text(term, text)
        self.assertEqual(term.row(23), text)
        self.assertEqual(term.cursor(), (23, len(text) + 1))
        self.assertEqual(bells(term), 0)
        stored = b"S0305     M\x81ller " + bytes(b for _, b in TYPED)
        self.assertEqual(enter_and_read(self, term, folder), stored + b"\r\n")

    def test_a_character_cp437_lacks_is_refused_with_one_bell(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder, UTF8)
        type_text(term, "B0101     a")
        term.type_keys("😀".encode(), "€".encode())
        term.settle()
        self.assertEqual(bells(term), 2)
        type_text(term, "b")
        self.assertEqual(term.row(23), "B0101     ab")
        self.assertEqual(enter_and_read(self, term, folder), b"B0101     ab\r\n")

    def test_a_character_split_across_writes_is_decoded_whole(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder, UTF8)
        for character in ("╔", "é"):
            encoded = character.encode()
            for n in range(len(encoded)):
                term.send(encoded[n:n + 1])
                term.settle(quiet=0.2)
        self.assertEqual(term.row(23), "╔é")
        self.assertEqual(bells(term), 0)
        self.assertEqual(enter_and_read(self, term, folder), b"\xC9\x82\r\n")

    def test_backspace_removes_the_whole_character(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder, UTF8)
        type_text(term, "Sé─ü")
        term.type_keys("backspace", "backspace")
        term.settle()
        self.assertEqual(term.row(23), "Sé")
        self.assertEqual(term.cursor(), (23, 3))
        term.type_keys("left")
        type_text(term, "ß")
        self.assertEqual(term.row(23), "Sß")
        self.assertEqual(enter_and_read(self, term, folder), b"S\xE1\r\n")

    def test_a_long_line_of_accents_never_climbs_over_the_help_screen(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder, UTF8)
        for count in (45, 100):
            with self.subTest(count=count):
                type_text(term, "é" * (count - len(term.row(23) + term.row(24))))
                self.assertEqual(term.rows()[:22], HELP)
                self.assertEqual("".join(term.row(n) for n in (23, 24)), "é" * count)
        self.assertEqual(term.cursor(), (24, 100 - 80 + 1))
        term.type_keys("home")
        term.settle()
        self.assertEqual(term.cursor(), (23, 1))
        term.type_keys("end")
        term.settle()
        self.assertEqual(term.cursor(), (24, 21))

    def test_the_limit_of_255_characters_counts_characters(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder, UTF8)
        term.send("é".encode() * 255)
        term.settle()
        self.assertEqual(bells(term), 0)
        term.send("ü".encode())
        term.settle()
        self.assertEqual(bells(term), 1)
        self.assertEqual(enter_and_read(self, term, folder), b"\x82" * 255 + b"\r\n")


class CLocaleTest(unittest.TestCase):

    def test_bytes_are_stored_and_shown_as_they_are(self):
        folder = screen.TempFolder(self)
        term = start_add(self, folder, C_LOCALE)
        before = len(term.raw)
        term.type_keys(b"S", b"\x82", "\xc3\xa9".encode("latin-1"))
        term.settle()
        self.assertIn(b"S\x82\xc3\xa9", bytes(term.raw[before:]))
        self.assertEqual(enter_and_read(self, term, folder), b"S\x82\xc3\xa9\r\n")


class PipedCharactersTest(unittest.TestCase):
    """A piped entry is decoded by the locale as typed keys are."""

    @screen.skip_on_windows(screen.LOCALE_CHARACTERS)
    def test_piped_utf8_is_stored_in_cp437(self):
        cases = [
            ("two accents", "B1224     Müller café\n".encode(), b"B1224     M\x81ller caf\x82"),
            ("200 accents are 200 bytes", b"B0101     " + "é".encode() * 200 + b"\n",
             b"B0101     " + b"\x82" * 200),
            ("the limit counts characters", b"B0101     " + "é".encode() * 300 + b"\n",
             b"B0101     " + b"\x82" * 245),
            ("box drawing", "S0101     ╔═╗ Straße\n".encode(), b"S0101     \xC9\xCD\xBB Stra\xE1e"),
        ]
        for name, stdin, stored in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("local.dat", b"")
                result = screen.run_piped(["add"], folder.path, stdin=stdin, env=UTF8)
                self.assertEqual(result.returncode, 0, result.stderr)
                # Nothing is left out; a line too wide for the callers'
                # screens is only noted, as any typed one is.
                width_note = b"anscbbs: local.dat: the line added: its line in the bulletin is "
                for line in result.stderr.splitlines():
                    self.assertTrue(line.startswith(width_note), result.stderr)
                self.assertEqual(bool(result.stderr), len(stored) > 70, result.stderr)
                self.assertEqual(folder.read("local.dat"), stored + b"\r\n")

    @screen.skip_on_windows(screen.LOCALE_CHARACTERS)
    def test_a_character_cp437_lacks_is_left_out_and_told(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", b"")
        stdin = "B0101     a€b".encode() + b"\xC3(\n"
        result = screen.run_piped(["add"], folder.path, stdin=stdin, env=UTF8)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(folder.read("local.dat"), b"B0101     ab(\r\n")
        self.assertEqual(result.stderr.decode().splitlines(), [
            "anscbbs: the entry's character U+20AC at column 12 is not in CP437 and was left out",
            "anscbbs: the entry's bytes \\xC3 at column 13 are no UTF-8 character and were left out",
        ])

    @screen.skip_on_windows(screen.LOCALE_CHARACTERS)
    def test_the_added_lines_problem_is_told_in_the_words_of_check(self):
        cases = [("UTF-8", UTF8, "'é'"), ("C", C_LOCALE, "'\\x82'")]
        for name, env, letter in cases:
            with self.subTest(name):
                folder = screen.TempFolder(self)
                folder.write("local.dat", crlf(b"\x82" b"0305     Ann"))
                stdin = "é0305     Bob\n".encode() if env is UTF8 else b"\x82" b"0305     Bob\n"
                result = screen.run_piped(["add"], folder.path, stdin=stdin, env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
                check = screen.run_piped(["--check", "local.dat"], folder.path, env=env)
                told = result.stderr.decode("utf-8" if env is UTF8 else "latin-1")
                checked = check.stdout.decode("utf-8" if env is UTF8 else "latin-1")
                message = f"kind letter {letter} in column 1 is neither B nor S"
                self.assertIn(f"local.dat:2: {message}", checked)
                self.assertEqual(told, f"anscbbs: local.dat: the line added: {message}: "
                                       "the line gives no bulletin line\n")

    def test_bytes_stay_as_they_are_in_the_c_locale(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", b"")
        stdin = "B1224     Müller €\n".encode()
        result = screen.run_piped(["add"], folder.path, stdin=stdin, env=C_LOCALE)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        self.assertEqual(folder.read("local.dat"), stdin.replace(b"\n", b"\r\n"))

    def test_show_piped_into_add_gives_the_bytes_back(self):
        line = b"S0305     \xC9\xCD\xBB M\x81ller caf\x82 \xE1 \xB0\xB1\xB2 \xE0\xE3\xFB"
        source = screen.TempFolder(self)
        source.write("local.dat", line + b"\r\n")
        target = screen.TempFolder(self)
        target.write("local.dat", b"")
        shown = subprocess.Popen([*screen.COMMAND, "--show", "local.dat"], cwd=source.path,
                                 stdout=subprocess.PIPE, env={**os.environ, **UTF8})
        added = subprocess.run([*screen.COMMAND, "add"], cwd=target.path, stdin=shown.stdout,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env={**os.environ, **UTF8}, timeout=screen.DEFAULT_TIMEOUT)
        shown.stdout.close()
        self.assertEqual(shown.wait(timeout=screen.DEFAULT_TIMEOUT), 0)
        self.assertEqual(added.returncode, 0, added.stderr)
        self.assertEqual(added.stderr, b"")
        self.assertEqual(target.read("local.dat"), line + b"\r\n")


class CheckCharactersTest(unittest.TestCase):
    """--check quotes a line's bytes 80h-FFh as their CP437 characters on a
    UTF-8 terminal, as \\xNN elsewhere; control bytes always as \\xNN."""

    FILE = crlf(b"\x82" b"0305     Ann", b"B03\x815     Bob", b"B0305\x1B\xE1" b"12 Cy")

    def test_high_bytes_shown_by_the_locale(self):
        cases = [
            ("UTF-8", UTF8, ["'é'", "'03ü5'", "'\\x1Bß12'"]),
            ("C", C_LOCALE, ["'\\x82'", "'03\\x815'", "'\\x1B\\xE112'"]),
        ]
        for name, env, quoted in cases:
            with self.subTest(name):
                if name == "UTF-8":
                    screen.skip_on_windows(screen.LOCALE_CHARACTERS, self)
                folder = screen.TempFolder(self)
                folder.write("one.dat", self.FILE)
                result = screen.run_piped(["--check", "one.dat"], folder.path, env=env)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stdout.decode("utf-8" if env is UTF8 else "latin-1").splitlines()
                self.assertEqual(len(lines), 4, lines)
                for number, (line, text) in enumerate(zip(lines, quoted), start=1):
                    self.assertTrue(line.startswith(f"one.dat:{number}: "), line)
                    self.assertIn(" " + text + " in column", line)


class PreviewCharactersTest(unittest.TestCase):

    BULLETIN = crlf(b"@X0B\xC9\xCD\xCD\xBB M\x81ller caf\x82", b"@X0E\xC4\xC4 Stra\xE1e")

    def test_show_draws_the_cp437_characters_on_a_utf8_terminal(self):
        folder = screen.TempFolder(self)
        folder.write("today.txt", self.BULLETIN)
        term = screen.terminal(self, ["--show", "today.txt"], cwd=folder.path, env=UTF8)
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(term.row(1), "╔══╗ Müller café")
        self.assertEqual(term.row(2), "── Straße")

    @screen.skip_on_windows(screen.LOCALE_CHARACTERS)
    def test_show_writes_utf8_in_a_utf8_locale_and_bytes_in_the_c_locale(self):
        folder = screen.TempFolder(self)
        folder.write("today.txt", self.BULLETIN)
        shown = screen.run_piped(["--show", "today.txt"], folder.path, env=UTF8)
        self.assertEqual(shown.returncode, 0)
        self.assertEqual(shown.stdout, "╔══╗ Müller café\n── Straße\n".encode())
        as_is = screen.run_piped(["--show", "today.txt"], folder.path, env=C_LOCALE)
        self.assertEqual(as_is.returncode, 0)
        self.assertEqual(as_is.stdout, b"\xC9\xCD\xCD\xBB M\x81ller caf\x82\n\xC4\xC4 Stra\xE1e\n")


if __name__ == "__main__":
    unittest.main()
