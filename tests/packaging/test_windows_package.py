"""The zip of the Windows edition that CPack makes by default there, built
with the mingw-w64 toolchain in a build folder of its own: its name, exactly
the files it should hold under its one top folder, the program (a 64-bit
console program for Windows, stripped, importing only KERNEL32 and the C
runtime, run under wine), the manual pages as mandoc makes them in HTML with
every option of --help, the README's Windows section and the licence with CR
LF line ends, and the example files as they are; and the manual's step of a
build refuses, saying what to install, where mandoc was not found.

Skipped where the mingw-w64 compiler or wine is missing (scripts/check
installs both)."""

import html.parser
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

from package_build import (SOURCE, WINDOWS_COMPILER, build_windows_package,
                           configure_windows_build, copy_of_the_sources, example_names, run,
                           version_line)
from test_manual_page import help_option_forms, option_and_short_names

sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
from wine_prefix import WinePrefix, wine_program  # noqa: E402

OBJDUMP = "x86_64-w64-mingw32-objdump"
TOP_FILES = {"anscbbs.exe", "anscbbs.html", "anscbbs.dat.html", "README-Windows.txt",
             "LICENSE.txt"}
# Page -> its source, for the HTML pages.
PAGES = {"anscbbs.html": "docs/anscbbs.1", "anscbbs.dat.html": "docs/anscbbs.dat.5"}
# The DLLs a Windows program may import and still run with nothing beside it:
# the system's own (ADVAPI32 for the process's elevation and the owners and
# access lists of links) and its C runtime.
SYSTEM_DLLS = {"kernel32.dll", "advapi32.dll", "msvcrt.dll"}
IMAGE_FILE_MACHINE_AMD64 = 0x8664
PE32_PLUS = 0x20B
IMAGE_SUBSYSTEM_WINDOWS_CUI = 3


def missing_tools():
    """Why the Windows package cannot be built and run here, or None."""
    for tool in (WINDOWS_COMPILER, OBJDUMP):
        if not shutil.which(tool):
            return f"{tool} is not installed (package g++-mingw-w64-x86-64-posix)"
    if not wine_program():
        return "wine64 is not installed (package wine64)"
    return None


def readme_section(heading="## Windows"):
    """The README's section under heading, to the next heading of its level."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    start = text.index(f"\n{heading}\n") + 1
    end = text.find("\n## ", start)
    return text[start:end if end >= 0 else len(text)].rstrip("\n") + "\n"


def with_cr_lf(text):
    return text.replace("\n", "\r\n").encode("utf-8")


class TextOfPage(html.parser.HTMLParser):
    """The text a browser shows of an HTML page, its words one blank apart."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.in_style = False

    def handle_starttag(self, tag, attrs):
        self.in_style = tag in ("style", "script")

    def handle_endtag(self, tag):
        self.in_style = False

    def handle_data(self, data):
        if not self.in_style:
            self.parts.append(data)

    def text(self):
        return " ".join("".join(self.parts).split())


class WindowsPackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        reason = missing_tools()
        if reason:
            if os.environ.get("CI") == "true":
                raise AssertionError(f"{reason}: scripts/check installs it")
            raise unittest.SkipTest(reason)
        cls.work, cls.zip = build_windows_package()
        with zipfile.ZipFile(cls.zip) as archive:
            cls.names = archive.namelist()
            archive.extractall(os.path.join(cls.work, "tree"))
        cls.stem = os.path.basename(cls.zip)[:-len(".zip")]
        cls.top = os.path.join(cls.work, "tree", cls.stem)
        cls.wine = WinePrefix(os.path.join(cls.work, "wine"))
        cls.wine.start(os.environ)

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop(os.environ)
        shutil.rmtree(cls.work, ignore_errors=True)

    def run_program(self, *args):
        """The packaged program's standard output, run under wine."""
        result = subprocess.run([self.wine.wine, os.path.join(self.top, "anscbbs.exe"), *args],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=self.wine.environment(os.environ),
                                timeout=120, check=False)
        self.assertEqual(result.returncode, 0, result)
        return result.stdout.decode("utf-8")

    def read(self, name):
        with open(os.path.join(self.top, name), "rb") as f:
            return f.read()

    def test_named_as_the_debian_package_is(self):
        release = version_line().splitlines()[0].split()[-1]
        self.assertEqual(os.path.basename(self.zip), f"anscbbs-{release}-windows-x86_64.zip")
        self.assertEqual(self.run_program("--version").splitlines()[0].split()[-1], release)

    def test_holds_exactly_its_files_in_one_top_folder(self):
        files = {name for name in self.names if not name.endswith("/")}
        expected = {f"{self.stem}/{name}" for name in TOP_FILES}
        expected |= {f"{self.stem}/examples/{name}" for name in example_names()}
        self.assertEqual(files, expected)
        for name in self.names:
            with self.subTest(name=name):
                self.assertTrue(name.startswith(f"{self.stem}/"), name)

    def test_program_is_a_stripped_console_program_for_x86_64(self):
        image = self.read("anscbbs.exe")
        self.assertEqual(image[:2], b"MZ")
        header = struct.unpack_from("<I", image, 0x3C)[0]
        self.assertEqual(image[header:header + 4], b"PE\0\0")
        machine, _sections, _stamp, symbols_at, symbols = struct.unpack_from(
            "<HHIII", image, header + 4)
        self.assertEqual(machine, IMAGE_FILE_MACHINE_AMD64)
        self.assertEqual((symbols_at, symbols), (0, 0), "the symbol table is not stripped")
        optional = header + 24
        self.assertEqual(struct.unpack_from("<H", image, optional)[0], PE32_PLUS)
        subsystem = struct.unpack_from("<H", image, optional + 68)[0]
        self.assertEqual(subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI)

    def test_imports_only_the_systems_own_dlls(self):
        headers = run([OBJDUMP, "-p", os.path.join(self.top, "anscbbs.exe")]).stdout.decode()
        dlls = {name.lower() for name in re.findall(r"^\s*DLL Name: (\S+)$", headers, re.M)}
        self.assertIn("kernel32.dll", dlls)
        self.assertLessEqual(dlls, SYSTEM_DLLS)

    def test_manual_pages_are_mandocs_html_of_the_pages(self):
        for page, source in PAGES.items():
            with self.subTest(page=page):
                made = run(["mandoc", "-T", "html", os.path.join(SOURCE, source)]).stdout
                self.assertEqual(self.read(page), made)
                # Nothing mandoc finds amiss, which would show in the page.
                checked = run(["mandoc", "-T", "html", "-W", "warning",
                               os.path.join(SOURCE, source)], check=False)
                self.assertEqual((checked.returncode, checked.stderr), (0, b""))
                self.assertTrue(made.startswith(b"<!DOCTYPE html>"), made[:40])

    def test_manual_page_holds_every_option_of_help(self):
        parser = TextOfPage()
        parser.feed(self.read("anscbbs.html").decode("utf-8"))
        page = parser.text()
        self.assertIn("ANSCBBS(1)", page)
        help_text = self.run_program("--help")
        forms = help_option_forms(help_text)
        self.assertIn("--show=FILE", forms)
        self.assertIn("-C DIR", forms)
        # The page writes an option's argument in italics and lower case.
        for form in forms:
            with self.subTest(option=form):
                self.assertIn(form.lower(), page.lower())
        self.assertLessEqual(option_and_short_names(" ".join(forms)),
                             option_and_short_names(page))

    def test_readme_section_and_licence_have_cr_lf_line_ends(self):
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        for name, text in (("README-Windows.txt", readme_section()), ("LICENSE.txt", licence)):
            with self.subTest(name=name):
                data = self.read(name)
                self.assertEqual(data, with_cr_lf(text))
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
                self.assertEqual(data.count(b"\r"), data.count(b"\r\n"))
        self.assertTrue(self.read("README-Windows.txt").startswith(b"## Windows\r\n"))
        self.assertIn(b"schtasks /Create", self.read("README-Windows.txt"))

    def test_examples_are_the_sources(self):
        for name in example_names():
            with self.subTest(name=name):
                with open(os.path.join(SOURCE, "examples", name), "rb") as f:
                    self.assertEqual(self.read(os.path.join("examples", name)), f.read())


class ManualWithoutMandocTest(unittest.TestCase):

    def test_build_refuses_and_names_the_package(self):
        reason = missing_tools()
        if reason:
            self.skipTest(reason)
        work = tempfile.mkdtemp(prefix="anscbbs-no-mandoc-")
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        build = os.path.join(work, "build")
        # An empty setting is one find_program leaves as it is: mandoc not found.
        configure_windows_build(copy_of_the_sources(work), build, "-DANSCBBS_MANDOC=")
        result = run(["cmake", "--build", build, "--target", "anscbbs_windows_documents"],
                     check=False)
        output = (result.stdout + result.stderr).decode(errors="replace")
        self.assertNotEqual(result.returncode, 0, output)
        self.assertIn("needs mandoc, which was not found", " ".join(output.split()))
        self.assertIn("apt-get install mandoc", output)
        for page in PAGES:
            with self.subTest(page=page):
                self.assertFalse(os.path.exists(os.path.join(build, page)))


if __name__ == "__main__":
    unittest.main()
