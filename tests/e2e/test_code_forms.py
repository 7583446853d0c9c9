"""--codes and --encoding: whole bulletin runs in every form of colour codes
and both encodings, checked against the packages' documented code tables;
--show of each form shows the same screen; --check warns of text a form reads
as its own code and of lines too wide for the caller's screen."""

import os
import re
import shutil
import subprocess
import unittest

import screen
from screen import crlf

DATE = "2024-03-05"
FORMS = ["at-x", "ansi", "pipe", "ctrl-a", "none"]
ENCODINGS = ["cp437", "utf-8"]
SHOW_ROWS = 60

# The PC attribute's colours, 0 to 7 (8 to F the same, bright).
PC_COLOURS = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "grey"]

# ECMA-48 SGR colour numbers (30 + n foreground, 40 + n background), as
# ANSI.SYS and every ANSI display file read them.
SGR = {"black": 0, "red": 1, "green": 2, "brown": 3, "blue": 4, "magenta": 5, "cyan": 6,
       "grey": 7}

# Synchronet, "Attribute (Ctrl-A) Codes" (wiki.synchro.net/custom:ctrl-a_codes)
# and its quick reference "Color Codes": foreground letter, background digit.
CTRL_A = {"black": ("K", "0"), "red": ("R", "1"), "green": ("G", "2"), "brown": ("Y", "3"),
          "blue": ("B", "4"), "magenta": ("M", "5"), "cyan": ("C", "6"), "grey": ("W", "7")}


def ansi_code(background, foreground):
    parts = ["0"]
    if foreground >= 8:
        parts.append("1")
    if background >= 8:
        parts.append("5")
    parts.append(str(30 + SGR[PC_COLOURS[foreground % 8]]))
    parts.append(str(40 + SGR[PC_COLOURS[background % 8]]))
    return "\x1b[" + ";".join(parts) + "m"


def pipe_code(background, foreground):
    # Mystic "Display Codes" and ENiGMA½ "Colour Codes": |00-|15 foreground,
    # |16-|23 background. Mystic 1.10 shows no colour for |24-|31 (and shows
    # |30 and |31 as text), so a bright background is written dark.
    return f"|{foreground:02d}|{16 + background % 8:02d}"


def ctrl_a_code(background, foreground):
    letter = CTRL_A[PC_COLOURS[foreground % 8]][0]
    digit = CTRL_A[PC_COLOURS[background % 8]][1]
    return ("\x01N\x01" + letter + ("\x01H" if foreground >= 8 else "") + "\x01" + digit
            + ("\x01I" if background >= 8 else ""))


FILE_END = {"at-x": "", "ansi": "\x1b[0m", "pipe": "|07|16", "ctrl-a": "\x01N", "none": ""}
CODE = {"at-x": lambda b, f: f"@X{b:X}{f:X}", "ansi": ansi_code, "pipe": pipe_code,
        "ctrl-a": ctrl_a_code, "none": lambda b, f: ""}


def expected_bulletin(at_x, form, encoding):
    """The "@X" bulletin's bytes in the form: each code of the table (but
    @X00, which keeps the attribute in force aside and is written as nothing,
    and @XFF, written as the code of the attribute kept, light grey at
    first: Synchronet's putmsg.cpp), a Ctrl-A of the text as Ctrl-A A in the
    Ctrl-A form, the form's file end before the last line end, and CP437
    turned into UTF-8."""
    text = at_x.decode("latin-1")
    if form == "ctrl-a":
        text = text.replace("\x01", "\x01A")
    if form == "at-x":
        text = re.sub("@X([0-9A-F])([0-9A-F])",
                      lambda m: CODE[form](int(m.group(1), 16), int(m.group(2), 16)), text)
    else:
        state = {"current": 0x07, "saved": 0x07}

        def code(m):
            attribute = int(m.group(1), 16)
            if attribute == 0x00:
                state["saved"] = state["current"]
                return ""
            state["current"] = state["saved"] if attribute == 0xFF else attribute
            return CODE[form](state["current"] >> 4, state["current"] & 0x0F)
        text = re.sub("@X([0-9A-F][0-9A-F])", code, text)
    assert text.endswith("\r\n")
    text = text[:-2] + FILE_END[form] + "\r\n"
    data = text.encode("latin-1")
    return data.decode("cp437").encode("utf-8") if encoding == "utf-8" else data


# Occasion lines of 5 March: every attribute code, 16 to a line, CP437's box
# and accented characters, and text that reads as a code in some form.
EVERY_CODE_LINES = [
    "B0305     " + "".join(f"@X{b:X}{f:X}{'0123456789ABCDEF'[f]}" for f in range(16))
    for b in range(16)
]
LOCAL_FIXTURE = crlf(
    *EVERY_CODE_LINES,
    "S03051990 \xc9\xcd\xcd\xbb caf\x82 \xb0\xb1\xb2\xdb \x9c5 \xe1\xfe",
    "S0305     a Ctrl-A \x01 byte, 50|50 and @Xzz",
)


class CodeFormsTest(unittest.TestCase):

    def setUp(self):
        self.folder = screen.TempFolder(self)

    def run_bulletin(self, folder, name, *options, command=("door", "/n")):
        result = screen.run_piped([*options, f"--date={DATE}",
                                   os.path.join(self.folder.path, name), *command], cwd=folder,
                                  stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        return self.folder.read(name)

    def fixture_folder(self):
        path = os.path.join(self.folder.path, "bbs")
        os.mkdir(path)
        shutil.copy(os.path.join(screen.EXAMPLES, "Mar.dat"), path)
        screen.write_file(path, "local.dat", LOCAL_FIXTURE)
        return path

    def test_whole_runs_in_every_form_and_encoding(self):
        for name, folder in [("examples", screen.EXAMPLES), ("fixture", self.fixture_folder())]:
            at_x = self.run_bulletin(folder, "default.txt")
            for form in FORMS:
                for encoding in ENCODINGS:
                    with self.subTest(folder=name, form=form, encoding=encoding):
                        written = self.run_bulletin(folder, "out.txt", f"--codes={form}",
                                                    f"--encoding={encoding}")
                        self.assertEqual(written, expected_bulletin(at_x, form, encoding))
        # The default form is the "@X" bulletin itself, and an empty BBS
        # command still ends it with an empty line in every form.
        self.assertEqual(self.run_bulletin(screen.EXAMPLES, "x.txt", "--codes", "at-x",
                                           "--encoding", "cp437"),
                         self.run_bulletin(screen.EXAMPLES, "y.txt"))
        for form in FORMS:
            with self.subTest(form=form, command="empty"):
                written = self.run_bulletin(screen.EXAMPLES, "e.txt", f"--codes={form}",
                                            command=())
                self.assertTrue(written.endswith(b" \r\n" + FILE_END[form].encode() + b"\r\n"))

    def dark_screen(self, folder):
        """--show of the folder's ANSI bulletin with SGR 5 (blink, the bright
        background) left out of its codes."""
        path = os.path.join(self.folder.path, "dark.ans")
        self.run_bulletin(folder, os.path.basename(path), "--codes=ansi")
        with open(path, "rb") as f:
            data = re.sub(rb"\x1b\[0;(1;)?5;", b"\x1b[0;\\1", f.read())
        with open(path, "wb") as f:
            f.write(data)
        return self.show_screen(path, "ansi", "cp437")

    def show_screen(self, path, form, encoding):
        # Rows enough for the whole bulletin, so that none scrolls away.
        term = screen.terminal(self, [f"--codes={form}", f"--encoding={encoding}", "--show",
                                      path], rows=SHOW_ROWS)
        self.assertEqual(term.wait_exit(), 0, term.dump())
        return term

    @staticmethod
    def cells(term):
        return [[(cell.data, cell.fg, cell.bg, cell.bold, cell.reverse)
                 for cell in (term.cell(row, column) for column in range(1, 81))]
                for row in range(1, SHOW_ROWS + 1)]

    def test_show_gives_every_form_the_same_screen(self):
        for name, folder in [("examples", screen.EXAMPLES), ("fixture", self.fixture_folder())]:
            lines = self.run_bulletin(folder, "at-x.txt").count(b"\n")
            self.assertLess(lines, SHOW_ROWS)
            reference = self.cells(self.show_screen(os.path.join(self.folder.path, "at-x.txt"),
                                                    "at-x", "cp437"))
            coloured = {cell[1:] for row in reference for cell in row}
            self.assertGreater(len(coloured), 4)
            for form in FORMS:
                for encoding in ENCODINGS:
                    with self.subTest(folder=name, form=form, encoding=encoding):
                        bulletin = os.path.join(self.folder.path, f"{form}.{encoding}.txt")
                        self.run_bulletin(folder, os.path.basename(bulletin), f"--codes={form}",
                                          f"--encoding={encoding}")
                        term = self.show_screen(bulletin, form, encoding)
                        got = self.cells(term)
                        if form == "pipe":
                            # Backgrounds 8-F are written as their dark colours:
                            # the screen of the ANSI bulletin without blink.
                            self.assertEqual(got, self.cells(self.dark_screen(folder)),
                                             term.dump())
                            if name == "fixture":
                                self.assertNotEqual(got, reference)
                        elif form == "none":
                            # The same characters, in the terminal's own colours.
                            self.assertEqual([[c[0] for c in row] for row in got],
                                             [[c[0] for c in row] for row in reference])
                            self.assertEqual({c[1:] for row in got for c in row},
                                             {("default", "default", False, False)})
                        else:
                            self.assertEqual(got, reference, term.dump())

    def test_show_hands_no_control_sequence_of_the_file_to_the_terminal(self):
        # What a file could make a terminal do: set the clipboard or the
        # title, take a DCS or APC string, clear the screen through a long
        # CSI, or answer a status request into the shell's input.
        hostile = (b"\x1b]52;c;aGk=\x07" b"\x1b]0;title\x1b\\" b"\x1bP$q\"q\x1b\\"
                   b"\x1b_apc\x1b\\" b"\x1b[" + b"0" * 70 + b"2J" b"\x1b[6n" b"\x1b[6\x00n"
                   b"\x1b" + bytes(range(1, 9)) + b"\x0b\x0c" + bytes(range(0x0e, 0x1b))
                   + bytes(range(0x1c, 0x20)) + b"\x7f")
        for form in FORMS:
            code = CODE[form](0, 14).encode("latin-1")
            for encoding in ENCODINGS:
                data = code + b"x" + hostile + b"y\r\n" + code + b"z\x1b]52;c;never ended"
                self.folder.write(f"{form}.{encoding}.txt", data)
                args = [f"--codes={form}", f"--encoding={encoding}", "--show",
                        f"{form}.{encoding}.txt"]
                for locale in ["C.UTF-8", "C"]:
                    with self.subTest(form=form, encoding=encoding, locale=locale, to="pipe"):
                        if locale != "C":
                            screen.skip_on_windows(screen.LOCALE_CHARACTERS, self)
                        result = screen.run_piped(args, self.folder.path, env={"LC_ALL": locale})
                        self.assertEqual(result.returncode, 0, result.stderr)
                        out = result.stdout
                        self.assertIsNone(re.search(rb"[\x00-\x08\x0b-\x1f\x7f]", out), out)
                        self.assertTrue(out.startswith(b"x"), out)
                        glyphs = "←☺☻♥♦♣♠•◘♂♀♫☼►◄↕‼¶§▬↨↑↓→∟↔▲▼⌂y".encode()
                        if form == "ansi":
                            self.assertEqual(out, b"xy\nz" if locale == "C"
                                             else b"x" + glyphs + b"\nz")
                        elif locale == "C":
                            # Left out: the text of the sequences stays.
                            self.assertEqual(out, b"x" + re.sub(rb"[\x00-\x1f\x7f]", b"",
                                                                hostile) + b"y\nz]52;c;never ended")
                        else:
                            # In the characters the PC draws for them.
                            self.assertIn("x←]52;c;aGk=•←]0;title←\\".encode(), out)
                            self.assertIn(glyphs[glyphs.index("♥".encode()):], out)
                            self.assertTrue(out.endswith("y\nz←]52;c;never ended".encode()), out)
                    with self.subTest(form=form, encoding=encoding, locale=locale, to="terminal"):
                        term = screen.terminal(self, args, cwd=self.folder.path,
                                               env={"LC_ALL": locale})
                        self.assertEqual(term.wait_exit(), 0, term.dump())
                        ours = re.sub(rb"\x1b\[[0-9;]*m", b"", term.raw)
                        self.assertIsNone(re.search(rb"[\x00-\x08\x0b-\x0c\x0e-\x1f\x7f]", ours),
                                          term.raw)
                        self.assertTrue(term.row(1).startswith("x"), term.dump())
                        if form != "none":
                            self.assertEqual(term.colours(1, 1), ("brown", "black", True))
                        if form == "ansi":
                            self.assertEqual((term.row(1), term.row(2)),
                                             ("xy" if locale == "C" else "x" + glyphs.decode(),
                                              "z"))

    def test_check_warns_of_text_the_form_reads_as_a_code(self):
        screen.write_file(self.folder.path, "local.dat",
                          b"B0305     pay 50|50 now\r\nS0305     an \x1b[5m escape\r\n")
        pipe = ("local.dat:1: warning: pipe code '|50' in the text at column 17: a BBS that reads "
                "pipe codes takes it for a colour and does not show it")
        control = ("local.dat:2: warning: control byte \\x1B in the text at column 14: the "
                   "bulletin carries it as it stands")
        escape = ("local.dat:2: warning: escape byte (1Bh) in the text at column 14: an ANSI "
                  "terminal takes what follows for a control sequence, not for text")
        for options, lines in [([], [control]), (["--codes=pipe"], [pipe, control]),
                               (["--codes=ansi", "--encoding=utf-8"], [control, escape]),
                               (["--codes=ctrl-a"], [control]), (["--codes=none"], [control])]:
            with self.subTest(options=options):
                result = screen.run_piped([*options, "--check", "local.dat"], self.folder.path)
                self.assertEqual(result.returncode, 1, result.stderr)
                summary = f"1 file checked: 0 errors, {len(lines)} warning" + (
                    "s" if len(lines) > 1 else "")
                self.assertEqual(result.stdout.decode().splitlines(), [*lines, summary])

    def test_check_names_the_package_that_reads_a_code_of_the_text(self):
        screen.write_file(self.folder.path, "local.dat",
                          b"B0305     see @x1F\r\nB0305     50%OFF\r\nB0305     Hi|CL and |5\r\n")
        icyboard = ("local.dat:1: warning: colour code '@x1F' at column 15: IcyBoard takes @X or "
                    "@x and two hexadecimal digits of either case for a colour and does not show "
                    "it")
        enigma = ("local.dat:2: warning: MCI code '%OF' in the text at column 13: ENiGMA takes % "
                  "and two capital letters in an art file for an MCI code and shows blanks for it")
        mystic = ("local.dat:3: warning: pipe code '|CL' in the text at column 13: Mystic takes a "
                  "bar and two characters for one of its display codes and does not show them")
        for options, lines in [([], [icyboard]), (["--codes=ansi"], [enigma]),
                               (["--codes=pipe"], [mystic]), (["--codes=ctrl-a"], []),
                               (["--codes=none"], [])]:
            with self.subTest(options=options):
                result = screen.run_piped([*options, "--check", "local.dat"], self.folder.path)
                self.assertEqual(result.returncode, 1 if lines else 0, result.stderr)
                summary = (f"1 file checked: 0 errors, {len(lines)} warning" if lines
                           else "1 file checked: no problems")
                self.assertEqual(result.stdout.decode().splitlines(), [*lines, summary])

    def test_check_and_add_tell_of_a_line_too_wide(self):
        line = "B03051990 " + " ".join(["eightieth"] * 14)
        width = 12 + len(line) - 10
        message = (f"its line in the bulletin is {width} columns wide, more than 79: an "
                   "80-column screen wraps it, cutting a word where the row ends")
        result = screen.run_piped(["ADD"], self.folder.path, stdin=line.encode() + b"\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.decode().splitlines(),
                         [f"anscbbs: created local.dat in {screen.program_path(self.folder.path)}",
                          f"anscbbs: local.dat: the line added: {message}"])
        self.assertIn(b"Date has been added to LOCAL.DAT file.", result.stdout)
        result = screen.run_piped(["--check", "local.dat"], self.folder.path)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode().splitlines(),
                         [f"local.dat:1: warning: {message}",
                          "1 file checked: 0 errors, 1 warning"])
        # The bulletin shows the line whole.
        screen.write_file(self.folder.path, "Mar.dat", b"")
        written = self.run_bulletin(self.folder.path, "today.txt", command=())
        self.assertIn(line[10:].encode() + b"\r\n", written)

    def test_a_short_line_is_no_note_for_add(self):
        result = screen.run_piped(["ADD"], self.folder.path,
                                  stdin=b"B0305     " + b"x" * 67 + b"\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.decode().splitlines(),
                         [f"anscbbs: created local.dat in {screen.program_path(self.folder.path)}"])

    def test_bad_names_and_add_are_usage_errors(self):
        try_help = "Try 'anscbbs --help' for more information."
        for args, message in [
                (["--codes=html", "out"],
                 "invalid form of colour codes 'html': expected at-x, ansi, pipe, ctrl-a or none"),
                (["--encoding", "latin1", "--show", "x"],
                 "invalid encoding 'latin1': expected cp437 or utf-8"),
                (["--codes"], "option '--codes' needs a form of colour codes"),
                (["--codes=pipe", "add"],
                 "option '--codes' does not go with ADD: local.dat keeps the @X codes and CP437 "
                 "of every occasion file, and only the bulletin is written in another form")]:
            with self.subTest(args=args):
                result = screen.run_piped(args, self.folder.path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), f"anscbbs: {message}\n{try_help}\n")
        self.assertEqual(self.folder.listing(), [])


if __name__ == "__main__":
    unittest.main()
