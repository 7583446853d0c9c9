"""ansilove as an independent judge of the bulletin's colour codes: it draws a
PCBoard "@X" file (-t pcb) and an ANSI file (-t ans) with the same CP437 font
and palette, so the bulletin written with --codes=at-x and the same bulletin
written with --codes=ansi must give the same picture, pixel for pixel, for
the example folder (every day of a leap year), for lines that use each of the
256 attribute codes, and for lines of CP437 box and block characters. The
pictures are compared decoded (png.py), not as files.

ansilove refuses an "@X" that is not followed by two upper-case hexadecimal
digits ("File format error"), as a BBS shows it as text; --check warns of
each such code, so a bulletin written from files that --check passes
without a warning must render, and one from a file it warns of must not.

Every picture is drawn with -i (iCE colours). The attribute byte's high bit
is the background's bright bit (backgrounds 8-F) or, on a terminal in its
default mode, blink; the ansi form writes it as SGR 5 (blink), as DOS-era
terminals read the byte. ansilove's ANSI loader turns SGR 5 into a bright
background only with -i and otherwise draws the dark background (a still
picture cannot blink), while its PCBoard loader always draws backgrounds 8-F
bright. -i makes both draw what an iCE-colour terminal shows; without it the
two pictures differ wherever a background is 8-F.

Two codes ansilove's PCBoard loader draws as colours, black on black
(@X00) and white on bright white (@XFF), are no colours to the packages
that read "@X" codes: Synchronet (src/sbbs3/putmsg.cpp: "@X00 saves the
current color and @XFF restores that saved color", light grey before any)
and IcyBoard keep the colour in force aside on @X00, and --codes=ansi writes
what they show: nothing for @X00, the colour kept for @XFF. So the @X
bulletin that ansilove draws has those two resolved first, as the packages
read them (as_packages_read); every other code is drawn by ansilove as it
stands, and the fixtures still hold all 256.

One difference of ansilove's PCBoard loader is left out of the fixtures: it
drops an "@" that starts neither "@X" nor "@CLS@" (PCBoard shows it), so a
text such as "@home" draws differently in the two forms; the example folder
holds no such "@"."""

import datetime
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import png

HERE = os.path.dirname(os.path.abspath(__file__))
BINARY = os.path.abspath(
    os.environ.get("ANSCBBS") or os.path.join(HERE, "..", "..", "build", "anscbbs"))
EXAMPLES = os.path.abspath(
    os.environ.get("ANSCBBS_EXAMPLES") or os.path.join(HERE, "..", "..", "examples"))
ANSILOVE = shutil.which("ansilove")

# The font's cell, in pixels (ansilove's default 80x25 font, 8 bits wide).
CELL_WIDTH, CELL_HEIGHT = 8, 16

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# A Tuesday; the fixtures' lines are of the 5th of March, for any weekday.
DAY = "2024-03-05"


def as_packages_read(at_x):
    """The "@X" bytes with @X00 left out and @XFF as the code of the
    attribute that @X00 kept aside (07h before any), as the packages that
    read "@X" codes show them."""
    state = {"current": 0x07, "saved": 0x07}

    def code(match):
        attribute = int(match.group(1), 16)
        if attribute == 0x00:
            state["saved"] = state["current"]
            return b""
        state["current"] = state["saved"] if attribute == 0xFF else attribute
        return b"@X%02X" % state["current"]
    return re.sub(rb"@X([0-9A-F]{2})", code, at_x)


def occasion_line(text):
    """A special occasion of the 5th of March, for any weekday, with text."""
    return b"S0305     " + text


def every_attribute_lines():
    """16 lines, one per background, each with the 16 codes of that
    background, each code followed by its two digits, a full block (the
    foreground alone) and a shade (both colours); then codes right after one
    another and a code at the end of a line."""
    lines = []
    for background in range(16):
        text = b"".join(b"@X%X%X%X%X\xdb\xb1" % (background, foreground, background, foreground)
                        for foreground in range(16))
        lines.append(occasion_line(text))
    lines.append(occasion_line(b"@X1F@X2E@X3D@XC4side by side@X07"))
    lines.append(occasion_line(b"ends in a code@XF0"))
    lines.append(occasion_line(b"after the code at the end of the line before"))
    return lines


def box_lines():
    """Boxes of CP437's double and single lines, shades and blocks, in colour
    and not, and every byte from 80h to FFh."""
    return [
        occasion_line(b"\xc9" + b"\xcd" * 30 + b"\xbb"),
        occasion_line(b"\xba@X1E Happy birthday, Wrenmarsh! @X0B\xba"),
        occasion_line(b"\xcc" + b"\xcd" * 14 + b"\xcb" + b"\xcd" * 15 + b"\xb9"),
        occasion_line(b"\xc8" + b"\xcd" * 14 + b"\xca" + b"\xcd" * 15 + b"\xbc"),
        occasion_line(b"\xda\xc4\xc2\xc4\xbf \xb3 \xc3\xc4\xc5\xc4\xb4 \xc0\xc4\xc1\xc4\xd9"),
        occasion_line(b"@X4F\xb0\xb0\xb1\xb1\xb2\xb2@X9E\xdb\xdc\xdd\xde\xdf@XE1\xfe\xf9\xfa"),
        occasion_line(bytes(range(0x80, 0xC0))),
        occasion_line(bytes(range(0xC0, 0x100))),
    ]


# Lines with codes that --check warns of and that ansilove refuses. ansilove
# refuses only digits past "F" in its character table (lower case among
# them); an "@X" before fewer than two digits, or before a digit such as ":",
# it draws in colours of its own guessing instead, so those are not here.
BAD_CODE_LINES = [
    ("lower-case digit", occasion_line(b"Pip's party @X0e at the hall")),
    ("letter past F", occasion_line(b"@XG0 Pip's party")),
    ("lower-case letter past f", occasion_line(b"Pip's party @X1z")),
]


@unittest.skipUnless(ANSILOVE, "ansilove is not installed (Debian package ansilove)")
class AnsiloveTest(unittest.TestCase):

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="anscbbs-render-")
        self.addCleanup(self._dir.cleanup)
        self.pictures = 0

    def folder(self, local_lines=None):
        """The example folder, or a folder with empty month files and a
        local.dat of the lines given."""
        path = tempfile.mkdtemp(dir=self._dir.name)
        if local_lines is None:
            shutil.copytree(EXAMPLES, path, dirs_exist_ok=True)
        else:
            for month in MONTHS:
                open(os.path.join(path, f"{month}.dat"), "wb").close()
            with open(os.path.join(path, "local.dat"), "wb") as f:
                f.write(b"".join(line + b"\r\n" for line in local_lines))
        return path

    def run_program(self, folder, *args):
        return subprocess.run([BINARY, *args], cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)

    def assert_checks_clean(self, folder):
        result = self.run_program(folder, "--check")
        self.assertEqual(result.returncode, 0, result)
        self.assertNotIn(b"warning", result.stdout + result.stderr)

    def bulletin(self, folder, codes, day=DAY):
        out = os.path.join(folder, f"bulletin-{codes}.txt")
        result = self.run_program(folder, f"--codes={codes}", f"--date={day}", "--", out,
                                  "runbbs")
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        with open(out, "rb") as f:
            return f.read()

    def ansilove(self, data, kind):
        """ansilove's run on the bytes as a file of the kind (pcb or ans),
        with iCE colours, and the picture's path."""
        self.pictures += 1
        source = os.path.join(self._dir.name, f"picture{self.pictures}.{kind}")
        picture = source + ".png"
        with open(source, "wb") as f:
            f.write(data)
        result = subprocess.run([ANSILOVE, "-i", "-q", "-t", kind, "-o", picture, source],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=120)
        return result, picture

    def render(self, data, kind):
        result, picture = self.ansilove(data, kind)
        self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        return png.read(picture)

    def assert_same_picture(self, pcb, ans, source):
        """The two pictures are of one size and agree in every pixel; the
        first cell that differs is named with its line of the @X bulletin."""
        self.assertEqual((pcb.width, pcb.height), (ans.width, ans.height))
        difference = png.first_difference(pcb, ans)
        if difference:
            x, y = difference
            row, column = y // CELL_HEIGHT, x // CELL_WIDTH
            lines = source.split(b"\r\n")
            self.fail(f"the pictures differ first at row {row + 1}, column {column + 1} "
                      f"(pixel {x},{y}: {pcb.pixel(x, y)} from -t pcb, {ans.pixel(x, y)} "
                      f"from -t ans); row {row + 1} of the @X bulletin (without wrapping): "
                      f"{lines[row] if row < len(lines) else b''!r}")

    def assert_forms_draw_alike(self, at_x, ansi):
        self.assertNotIn(b"\x1b", at_x)
        self.assertIn(b"\x1b[0;", ansi)
        self.assertNotIn(b"@X", ansi)
        pcb = self.render(as_packages_read(at_x), "pcb")
        self.assert_same_picture(pcb, self.render(ansi, "ans"), at_x)
        return pcb

    def test_the_example_folder_on_every_day_of_a_leap_year(self):
        folder = self.folder()
        self.assert_checks_clean(folder)
        day, at_x, ansi = datetime.date(2024, 1, 1), [], []
        while day.year == 2024:
            at_x.append(self.bulletin(folder, "at-x", day.isoformat()))
            ansi.append(self.bulletin(folder, "ansi", day.isoformat()))
            day += datetime.timedelta(days=1)
        # Each day's bulletin on its own is drawn like the whole year's.
        self.assert_forms_draw_alike(at_x[31 + 28], ansi[31 + 28])
        self.assert_forms_draw_alike(b"".join(at_x), b"".join(ansi))

    def test_every_attribute_code(self):
        folder = self.folder(every_attribute_lines())
        self.assert_checks_clean(folder)
        at_x = self.bulletin(folder, "at-x")
        for background in range(16):
            for foreground in range(16):
                self.assertIn(b"@X%X%X" % (background, foreground), at_x)
        picture = self.assert_forms_draw_alike(at_x, self.bulletin(folder, "ansi"))
        # Every colour of the palette is drawn, as a background and as a
        # foreground, so a wrong colour cannot hide behind an unused one.
        colours = picture.colours()
        self.assertEqual(len(colours), 16, colours)
        # And the judge can tell colours apart: the same bulletin without
        # its codes draws another picture.
        plain = self.render(self.bulletin(folder, "none"), "ans")
        self.assertEqual((plain.width, plain.height), (picture.width, picture.height))
        self.assertIsNotNone(png.first_difference(plain, picture))

    def test_cp437_box_characters(self):
        folder = self.folder(box_lines())
        self.assert_checks_clean(folder)
        self.assert_forms_draw_alike(self.bulletin(folder, "at-x"), self.bulletin(folder, "ansi"))

    def test_what_check_warns_of_is_what_ansilove_refuses(self):
        for name, line in BAD_CODE_LINES:
            with self.subTest(code=name):
                folder = self.folder([occasion_line(b"a line before"), line])
                result = self.run_program(folder, "--check")
                self.assertEqual(result.returncode, 1, result)
                self.assertIn(b"local.dat:2: warning: colour code", result.stdout)
                result, _ = self.ansilove(self.bulletin(folder, "at-x"), "pcb")
                self.assertNotEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
                self.assertIn(b"File format error", result.stdout)


if __name__ == "__main__":
    unittest.main()
