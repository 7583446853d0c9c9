"""The Debian package that CPack makes: its control fields, exactly the files
it should hold and their contents, lintian's verdict, the hardening of the
program, and the manual pages in the index `man -k` searches; and
`cmake --install` of the same build with its uninstall target. Installing
the package with dpkg is test_debian_package_install."""

import gzip
import os
import re
import shutil
import subprocess
import unittest

from package_build import DOC, SOURCE, build_package, example_names, run, version_line

OTHER_ACCOUNT = 65534  # nobody: the builder, when root installs

UNITS = "usr/lib/systemd/system"
# Packaged path -> source path, for the files packaged as they stand.
VERBATIM = {
    f"{UNITS}/anscbbs@.service": "contrib/anscbbs@.service",
    f"{UNITS}/anscbbs@.timer": "contrib/anscbbs@.timer",
    f"{DOC}/examples/systemd/bbs.conf": "contrib/bbs.conf",
    f"{DOC}/examples/systemd/folders.conf": "contrib/folders.conf",
    f"{DOC}/BBS-PACKAGES.md": "docs/BBS-PACKAGES.md",
    f"{DOC}/contrib/anscbbs.service": "contrib/anscbbs.service",
    f"{DOC}/contrib/anscbbs.timer": "contrib/anscbbs.timer",
    f"{DOC}/contrib/anscbbs.crontab": "contrib/anscbbs.crontab",
    f"{DOC}/contrib/cron.d/anscbbs": "contrib/cron.d/anscbbs",
    "usr/share/bash-completion/completions/anscbbs": "completion/anscbbs",
}
# Packaged path -> source path, for the files packaged gzipped.
GZIPPED = {
    "usr/share/man/man1/anscbbs.1.gz": "docs/anscbbs.1",
    "usr/share/man/man5/anscbbs.dat.5.gz": "docs/anscbbs.dat.5",
}
# Informational and pedantic lintian tags the package keeps, each with its
# reason. None are kept today.
ACCEPTED_LINTIAN_TAGS = {}


class DebianPackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work, cls.deb = build_package()
        cls.tree = os.path.join(cls.work, "tree")
        run(["dpkg-deb", "-x", cls.deb, cls.tree])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.decode().strip()

    def test_control_fields(self):
        version = version_line().splitlines()[0].split()[-1]
        self.assertEqual(self.field("Package"), "anscbbs")
        self.assertEqual(self.field("Version"), version)
        self.assertEqual(os.path.basename(self.deb),
                         f"anscbbs_{version}_{self.field('Architecture')}.deb")
        self.assertEqual(self.field("Architecture"),
                         run(["dpkg", "--print-architecture"]).stdout.decode().strip())
        self.assertIn("libc6", self.field("Depends"))
        self.assertEqual(self.field("Suggests"), "bash-completion, cron | systemd-cron")
        self.assertRegex(self.field("Maintainer"), r".+ <[^@ ]+@[^@ ]+>")
        # The release letter sorts after the release it belongs to, so that an
        # upgrade from 1.41 to 1.41b is an upgrade.
        for relation, other in (("gt", "1.41"), ("lt", "1.42")):
            with self.subTest(relation=relation, other=other):
                run(["dpkg", "--compare-versions", version, relation, other])

    def test_depends_on_every_library_the_program_names(self):
        # The libraries it is linked with, and the one it opens itself when a
        # terminal is to be looked up, which dpkg-shlibdeps cannot see.
        with open(os.path.join(self.tree, "usr/bin/anscbbs"), "rb") as f:
            names = set(re.findall(rb"lib[a-z0-9_+]+\.so\.[0-9]+", f.read()))
        self.assertIn(b"libtinfo.so.6", names)
        depends = {relation.split()[0] for relation in self.field("Depends").split(", ")}
        for name in sorted(names):
            with self.subTest(library=name.decode()):
                owners = run(["dpkg", "-S", "*/" + name.decode()]).stdout.decode()
                packages = {line.split(":")[0] for line in owners.splitlines()}
                self.assertTrue(packages & depends, f"{packages} not among {depends}")

    def test_holds_exactly_its_files(self):
        listing = run(["dpkg-deb", "-c", self.deb]).stdout.decode().splitlines()
        files, modes = set(), {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                self.assertTrue(path.startswith("./usr/"), path)
            if not mode.startswith("d"):
                files.add(path[2:])
                modes[path[2:]] = mode
        expected = {"usr/bin/anscbbs", f"{DOC}/copyright", f"{DOC}/changelog.gz"}
        expected |= set(VERBATIM) | set(GZIPPED)
        expected |= {f"{DOC}/examples/{name}" for name in example_names()}
        self.assertEqual(files, expected)
        self.assertEqual(modes["usr/bin/anscbbs"], "-rwxr-xr-x")
        for path in expected - {"usr/bin/anscbbs"}:
            with self.subTest(path=path):
                self.assertEqual(modes[path], "-rw-r--r--")

    def test_contents_are_the_sources(self):
        for packaged, source in GZIPPED.items():
            with self.subTest(packaged):
                with gzip.open(os.path.join(self.tree, packaged)) as page, \
                        open(os.path.join(SOURCE, source), "rb") as original:
                    self.assertEqual(page.read(), original.read())
        pairs = [(f"{DOC}/examples/{n}", os.path.join("examples", n)) for n in example_names()]
        pairs += list(VERBATIM.items())
        for packaged, source in pairs:
            with self.subTest(packaged):
                with open(os.path.join(self.tree, packaged), "rb") as a, \
                        open(os.path.join(SOURCE, source), "rb") as b:
                    self.assertEqual(a.read(), b.read())
        packaged_binary = os.path.join(self.tree, "usr/bin/anscbbs")
        self.assertEqual(run([packaged_binary, "--version"]).stdout.decode(), version_line())

    def test_gzipped_files_as_gzip_9n_makes_them(self):
        for packaged in [*GZIPPED, f"{DOC}/changelog.gz"]:
            with self.subTest(packaged):
                with open(os.path.join(self.tree, packaged), "rb") as f:
                    header = f.read(10)
                self.assertEqual(header[:3], b"\x1f\x8b\x08")
                self.assertEqual(header[3] & 0x08, 0, "the original name is stored")
                self.assertEqual(header[4:8], b"\0\0\0\0", "a time stamp is stored")
                self.assertEqual(header[8], 2, "not compressed with -9")

    def test_copyright_is_machine_readable_with_the_licence(self):
        with open(os.path.join(self.tree, DOC, "copyright"), encoding="utf-8") as f:
            text = f.read()
        paragraphs = [p for p in text.split("\n\n") if p.strip()]
        fields = [dict(re.findall(r"^([A-Za-z-]+): ?(.*)$", p, re.M)) for p in paragraphs]
        self.assertEqual(fields[0]["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(fields[0]["Upstream-Name"], "anscbbs")
        self.assertEqual((fields[1]["Files"], fields[1]["License"]), ("*", "Expat"))
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        notice = re.search(r"^Copyright \(c\) (.+)$", licence, re.M).group(1)
        self.assertEqual(fields[1]["Copyright"], notice)
        # The stand-alone licence paragraph holds LICENSE's text from the grant
        # on, in the continuation lines of the format.
        body = paragraphs[2].rstrip("\n").split("\n")
        self.assertEqual(body[0], "License: Expat")
        unfolded = "\n".join("" if line == " ." else line[1:] for line in body[1:])
        grant = licence[licence.index("Permission is hereby granted"):].rstrip("\n")
        self.assertEqual(unfolded, grant)

    def test_changelog_is_the_releases(self):
        with gzip.open(os.path.join(self.tree, DOC, "changelog.gz")) as f:
            changelog = os.path.join(self.work, "changelog")
            with open(changelog, "wb") as out:
                out.write(f.read())
        parsed = run(["dpkg-parsechangelog", "-l", changelog]).stdout.decode()
        fields = dict(re.findall(r"^(\w+): (.*)$", parsed, re.M))
        self.assertEqual(fields["Version"], self.field("Version"))
        self.assertEqual(fields["Source"], "anscbbs")
        self.assertEqual(fields["Maintainer"], self.field("Maintainer"))

    def test_description_is_wrapped(self):
        description = self.field("Description").splitlines()
        self.assertGreaterEqual(len(description), 5, description)
        for line in description:
            with self.subTest(line=line):
                self.assertLessEqual(len(line), 80)

    def test_lintian_finds_nothing_to_fix(self):
        if not shutil.which("lintian"):
            if os.environ.get("CI") == "true":
                self.fail("lintian is not installed (scripts/check installs it)")
            self.skipTest("lintian is not installed")
        # lintian leaves files of its own (mldbm-elf-*) in TMPDIR.
        scratch = os.path.join(self.work, "lintian-tmp")
        os.mkdir(scratch)
        result = run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                      "--tag-display-limit", "0", self.deb], check=False,
                     env=dict(os.environ, TMPDIR=scratch))
        output = result.stdout.decode()
        tags = re.findall(r"^([EWIPX]): anscbbs(?: [a-z]+)?: (\S+)", output, re.M)
        self.assertEqual([t for t in tags if t[0] in "EW"], [], output)
        self.assertLessEqual({tag for _, tag in tags}, set(ACCEPTED_LINTIAN_TAGS), output)
        self.assertEqual(result.returncode, 0, output + result.stderr.decode())

    def test_program_is_hardened(self):
        program = os.path.join(self.tree, "usr/bin/anscbbs")
        dynamic = run(["readelf", "-dW", program]).stdout.decode()
        self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW")
        self.assertRegex(dynamic, r"\(FLAGS_1\)\s+Flags: NOW PIE")
        segments = run(["readelf", "-lW", program]).stdout.decode()
        self.assertIn("GNU_RELRO", segments)
        symbols = run(["readelf", "--dyn-syms", "-W", program]).stdout.decode()
        self.assertIn("__stack_chk_fail", symbols)
        self.assertRegex(symbols, r"__\w+_chk@", "no fortified call")
        sections = run(["readelf", "-SW", program]).stdout.decode()
        for unneeded in (".comment", ".note ", ".symtab"):
            with self.subTest(section=unneeded):
                self.assertNotIn(f" {unneeded}", sections)

    def test_install_names_its_prefix_and_uninstall_leaves_nothing(self):
        build = os.path.join(self.work, "build")
        root = os.path.join(self.work, "root")
        os.mkdir(root)
        prefix = os.path.join(root, "usr", "local")
        # As a user builds and root installs: the user's cpack still works
        # afterwards, and does not make the uninstall forget what was installed.
        as_builder = []
        if os.geteuid() == 0 and shutil.which("setpriv"):
            for folder, dirs, files in os.walk(build):
                for name in dirs + files:
                    os.lchown(os.path.join(folder, name), OTHER_ACCOUNT, OTHER_ACCOUNT)
            os.chown(build, OTHER_ACCOUNT, OTHER_ACCOUNT)
            os.chmod(self.work, 0o755)
            as_builder = ["setpriv", f"--reuid={OTHER_ACCOUNT}", f"--regid={OTHER_ACCOUNT}",
                          "--clear-groups", "--"]
        run(["cmake", "--install", build, "--prefix", prefix])
        program = os.path.join(prefix, "bin", "anscbbs")
        self.assertEqual(run([program, "--version"]).stdout.decode(), version_line())
        units = os.path.join(prefix, "lib", "systemd", "system")
        nightly = {
            os.path.join(units, "anscbbs@.service"): f"ExecStart={program} -C ",
            os.path.join(prefix, DOC[len("usr/"):], "contrib", "anscbbs.service"):
                f"ExecStart={program} ",
            os.path.join(prefix, DOC[len("usr/"):], "contrib", "cron.d", "anscbbs"):
                f" && {program} -C ",
        }
        for path, expected in nightly.items():
            with self.subTest(path=path):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertIn(expected, text)
                self.assertNotIn("/usr/bin/anscbbs", text)
        if shutil.which("systemd-analyze"):
            result = subprocess.run(["systemd-analyze", "verify", "--man=no",
                                     "./anscbbs@bbs.service", "./anscbbs@bbs.timer"],
                                    cwd=units, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=60)
            self.assertEqual(result.returncode, 0, result.stdout.decode())
            self.assertNotIn("anscbbs", result.stdout.decode())

        out = os.path.join(self.work, "out-again")
        os.mkdir(out)
        if as_builder:
            os.chown(out, OTHER_ACCOUNT, OTHER_ACCOUNT)
        if as_builder:
            self.assert_readable_by_builder(as_builder, [build, os.path.join(self.work, "source")])
        run([*as_builder, "cpack", "-G", "DEB", "-B", out], cwd=build)
        run(["cmake", "--build", build, "--target", "uninstall"])
        self.assertEqual([os.path.join(folder, name) for folder, dirs, files in os.walk(root)
                          for name in dirs + files], [])

    def assert_readable_by_builder(self, as_builder, folders):
        """Fails in one line when the builder account cannot read the whole
        of each folder, as cpack would fail far into its log."""
        script = 'find "$@" ! -readable -print -quit 2>&1; for f; do [ -x "$f" ] || echo "$f"; done'
        result = run([*as_builder, "/bin/sh", "-c", script, "sh", *folders], check=False)
        unreadable = (result.stdout + result.stderr).decode(errors="replace").strip()
        if unreadable:
            self.fail(f"account {OTHER_ACCOUNT} cannot read what cpack needs: "
                      f"{unreadable.splitlines()[0]}")

    def test_manual_pages_are_in_the_index(self):
        if not shutil.which("mandb"):
            self.skipTest("man-db is not installed")
        manpath = os.path.join(self.work, "man")
        shutil.copytree(os.path.join(self.tree, "usr/share/man"), manpath)
        config = os.path.join(self.work, "man_db.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(f"MANDB_MAP {manpath} {manpath}\n")
        run(["mandb", "--quiet", "--no-purge", "-C", config, manpath])
        env = dict(os.environ, MANPATH=manpath, LANG="C", LC_ALL="C")
        listed = run(["man", "-C", config, "-k", "anscbbs"], env=env).stdout.decode()
        entries = {tuple(re.match(r"(\S+) \((\d)\)", line).groups())
                   for line in listed.splitlines()}
        self.assertEqual(entries, {("anscbbs", "1"), ("anscbbs.dat", "5")}, listed)

if __name__ == "__main__":
    unittest.main()
