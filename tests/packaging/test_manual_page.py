"""The manual pages, anscbbs(1) and anscbbs.dat(5): they render without a
warning, they have their sections in the order of man-pages(7), and they
agree with `anscbbs --help` and the ADD help screen on the options, the exit
statuses and the occasion-line examples."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
BINARY = os.path.abspath(os.environ.get("ANSCBBS") or os.path.join(SOURCE, "build", "anscbbs"))
PAGE = os.path.join(SOURCE, "docs", "anscbbs.1")
FORMAT_PAGE = os.path.join(SOURCE, "docs", "anscbbs.dat.5")

# Each page's sections, in the order man-pages(7) gives them.
SECTIONS = {
    PAGE: ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
           "EXAMPLES", "SECURITY", "REPORTING BUGS", "SEE ALSO"],
    FORMAT_PAGE: ["NAME", "SYNOPSIS", "DESCRIPTION", "EXAMPLES", "SEE ALSO"],
}


def run(args, **kwargs):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                          **kwargs)


def rendered(page=PAGE):
    """The page as a terminal of 80 columns shows it, as plain text."""
    result = run(["groff", "-man", "-Tutf8", "-P-cbou", "-rLL=80n", page])
    assert result.returncode == 0, result.stderr
    return result.stdout.decode("utf-8")


def sections(text):
    """Section name -> its body, from the rendered page."""
    found, name = {}, None
    for line in text.splitlines():
        if re.match(r"^[A-Z][A-Z ]+$", line):
            name = line.strip()
            found[name] = []
        elif name is not None:
            found[name].append(line)
    return {k: "\n".join(v) for k, v in found.items()}


ALTERNATING = {"BI", "BR", "IB", "IR", "RB", "RI"}
ESCAPES = [("\\-", "-"), ("\\(aq", "'"), ("\\(lq", '"'), ("\\(rq", '"'), ("\\(bu", "*"),
           ("\\e", "\\"), ("\\c", ""), ("\\&", ""), ("\\|", "")]


def unroff(line):
    """The text of one source line, its macro and font changes taken out."""
    if line.startswith("."):
        macro, _, rest = line[1:].partition(" ")
        args = [quoted or bare for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', rest)]
        line = ("" if macro in ALTERNATING else " ").join(args)
    line = re.sub(r"\\f[BIRP]", "", line)
    for escape, text in ESCAPES:
        line = line.replace(escape, text)
    return line


def tagged_paragraphs(section):
    """(tag, paragraph text) of each .TP (or .TQ) paragraph in a section of
    the source."""
    with open(PAGE, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = [unroff(line) if line.startswith(".SH") else None for line in lines].index(section) + 1
    items, tag_next = [], False
    for line in lines[start:]:
        if line.startswith(".SH"):
            break
        if line.startswith((".TP", ".TQ")):
            tag_next = True
        elif tag_next:
            items.append([unroff(line), []])
            tag_next = False
        elif line.startswith((".PP", ".SS")):
            items.append(None)
        elif items and items[-1] is not None and not line.startswith('.\\"'):
            items[-1][1].append(unroff(line))
    return [(tag, " ".join(" ".join(text).split())) for tag, text in filter(None, items)]


def option_names(text):
    """The long options (and "--") that a text names."""
    return set(re.findall(r"(?<![\w-])--(?:[a-z]+)?(?![\w-])", text))


def option_and_short_names(text):
    """As option_names, with the short options ("-C"): for texts that name
    options only, where "-N" cannot be a number of days."""
    return option_names(text) | set(re.findall(r"(?<![\w-])-[A-Za-z](?![\w-])", text))


def help_option_forms(help_text):
    """Each form of an option that --help shows: the forms before the
    description of each option line ("-C", "--directory=DIR"), and the forms
    in "(also ...)"."""
    forms = []
    for line in help_text.splitlines():
        if re.match(r"^  -", line):
            forms += re.split(r", ", re.split(r"  +", line.strip())[0])
    forms += re.findall(r"\(also ([^)]+)\)", " ".join(help_text.split()))
    return forms


def help_text():
    result = run([BINARY, "--help"])
    assert result.returncode == 0, result.stderr
    return result.stdout.decode()


class ManualPageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.page = rendered()
        cls.sections = sections(cls.page)
        cls.help = help_text()

    def test_renders_without_warnings(self):
        for page in SECTIONS:
            for device in ("utf8", "ascii"):
                with self.subTest(page=page, device=device):
                    result = run(["groff", "-man", f"-T{device}", "-ww", "-z", page])
                    self.assertEqual(result.returncode, 0)
                    self.assertEqual(result.stderr.decode(), "")
            if shutil.which("man"):
                with self.subTest(page=page, checker="man --warnings"):
                    result = run(["man", "--warnings", "-E", "UTF-8", "-l", page],
                                 env=dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat"))
                    self.assertEqual(result.returncode, 0)
                    self.assertEqual(result.stderr.decode(), "")

    def test_has_its_sections_in_order(self):
        for page, expected in SECTIONS.items():
            with self.subTest(page=page):
                found = sections(rendered(page))
                self.assertEqual(list(found), expected)
                self.assertNotIn("", [body.strip() for body in found.values()])
        self.assertIn("NO_COLOR", self.sections["ENVIRONMENT"])
        self.assertIn("root", self.sections["SECURITY"])

    def test_names_for_the_manual_index(self):
        # What `man -k` lists comes from the NAME line as lexgrog reads it.
        for page, name in ((PAGE, "anscbbs"), (FORMAT_PAGE, "anscbbs.dat")):
            with self.subTest(page=page):
                result = run(["lexgrog", page])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertRegex(result.stdout.decode(), rf'^{re.escape(page)}: "{re.escape(name)} - \S')

    def test_options_agree_with_help(self):
        help_options = [line for line in self.help.splitlines() if re.match(r"^  -", line)]
        self.assertTrue(help_options, self.help)
        from_help = option_and_short_names(
            "\n".join(re.split(r"  +", line.strip())[0] for line in help_options))
        self.assertLessEqual({"-C", "-h", "-V", "--check", "--directory"}, from_help)
        tags = [tag for tag, _ in tagged_paragraphs("OPTIONS")]
        from_page = option_and_short_names("\n".join(tags))
        self.assertEqual(from_page, from_help)
        # Each form that --help shows, such as --date=DATE or -C DIR, is in the page.
        forms = help_option_forms(self.help)
        self.assertIn("--show=FILE", forms)
        self.assertIn("-C DIR", forms)
        page = " ".join(self.page.split()).lower()
        for form in forms:
            with self.subTest(form=form):
                self.assertIn(form.lower(), page)
        # Options the help mentions anywhere are all documented.
        self.assertLessEqual(option_names(self.help), from_page | {"--help"})
        self.assertLessEqual(option_and_short_names(self.sections["SYNOPSIS"]), from_page)

    def test_exit_statuses_agree_with_help(self):
        line = " ".join(self.help.split("Exit status:")[1].split("\n\n")[0].split())
        from_help = dict(re.findall(r"(\d) ([^,]+?)(?=, \d |\.$)", line))
        from_page = dict(tagged_paragraphs("EXIT STATUS"))
        self.assertEqual(set(from_page), set(from_help), (line, from_page))
        for status, meaning in from_help.items():
            for word in re.findall(r"[\w-]{4,}", meaning):
                with self.subTest(status=status, word=word):
                    self.assertIn(word.lower(), from_page[status].lower())

    def test_help_names_every_cause_of_exit_status_2(self):
        line = " ".join(self.help.split("Exit status:")[1].split("\n\n")[0].split())
        from_help = line.split(" 2 ", 1)[1].lower()
        paragraph = dict(tagged_paragraphs("EXIT STATUS"))["2"].split(":")[0]
        causes = [c for c in re.split(r",\s*(?:or\s+)?|\s+or\s+(?=an? )", paragraph) if c]
        self.assertGreaterEqual(len(causes), 4, causes)
        for cause in causes:
            for word in re.findall(r"[\w-]{4,}", cause):
                with self.subTest(cause=cause, word=word):
                    self.assertIn(word.lower(), from_help)

    def test_one_place_to_report_a_fault(self):
        # --help's last line names it, the page and the README name the
        # same, and none of them names an address that is no one's.
        last = self.help.splitlines()[-1]
        self.assertEqual(last, "Report bugs to whoever distributed this copy, "
                               "with what --version shows.")
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = " ".join(f.read().split())
        for name, text in (("the page", " ".join(self.sections["REPORTING BUGS"].split())),
                           ("the README", readme)):
            with self.subTest(name):
                self.assertIn("Report bugs to whoever distributed this copy", text)
                self.assertIn("anscbbs --version", text)
        for name, text in (("--help", self.help), ("the page", self.page), ("the README", readme)):
            with self.subTest(f"no made-up address in {name}"):
                self.assertNotIn("example.org", text)

    def test_version_and_occasion_examples_as_the_program_shows_them(self):
        version = run([BINARY, "--version"]).stdout.decode().splitlines()[0]
        self.assertIn(version, " ".join(self.page.split()))
        release = version.split()[-1]
        for page in SECTIONS:
            with self.subTest(page=page):
                self.assertIn(f"anscbbs {release}", rendered(page).splitlines()[-1])
        with tempfile.TemporaryDirectory(prefix="anscbbs-man-") as folder:
            add = run([BINARY, "ADD"], cwd=folder, input=b"")
            self.assertEqual(add.returncode, 0, add.stderr)
        screen = add.stdout.decode("latin-1").splitlines()
        start = screen.index("Examples:") + 1
        examples = screen[start:screen.index("", start)]
        self.assertEqual(len(examples), 2, screen)
        format_examples = sections(rendered(FORMAT_PAGE))["EXAMPLES"]
        page_lines = [line.strip() for line in format_examples.splitlines()]
        for example in examples:
            with self.subTest(example=example):
                self.assertIn(example, page_lines)


if __name__ == "__main__":
    unittest.main()
