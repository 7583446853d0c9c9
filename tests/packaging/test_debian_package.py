"""The Debian package that CPack makes: its control fields, exactly the files
it should hold and their contents; on a CI machine, as root, it is installed
with dpkg, run, and removed again.

The package is built in a build folder of its own under a temporary folder,
as a packager would build it, so that the tests running beside this one never
see their build folder change."""

import fcntl
import glob
import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
BINARY = os.path.abspath(os.environ.get("ANSCBBS") or os.path.join(SOURCE, "build", "anscbbs"))
COMPILER = os.environ.get("ANSCBBS_CXX")

DOC = "usr/share/doc/anscbbs"
CONTRIB = ["anscbbs.service", "anscbbs.timer", "anscbbs.crontab"]
COMPLETION = "usr/share/bash-completion/completions/anscbbs"
# Held across installing and removing, so that two runs of this test on one
# machine do not install and remove the package under each other.
INSTALL_LOCK = "/tmp/anscbbs-package-test.lock"


def run(args, check=True, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300,
                            **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{args} failed with status {result.returncode}:\n"
                             f"{result.stdout.decode(errors='replace')}"
                             f"{result.stderr.decode(errors='replace')}")
    return result


def version_line():
    return run([BINARY, "--version"]).stdout.decode()


def example_names():
    return sorted(os.listdir(os.path.join(SOURCE, "examples")))


def installed(package):
    result = run(["dpkg-query", "-W", "-f=${Status}", package], check=False)
    return result.returncode == 0 and b"install ok installed" in result.stdout


class DebianPackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="anscbbs-package-")
        build = os.path.join(cls.work, "build")
        configure = ["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                     "-DANSCBBS_TESTS=OFF"]
        if COMPILER:
            configure.append(f"-DCMAKE_CXX_COMPILER={COMPILER}")
        try:
            run(configure)
            run(["cmake", "--build", build, "-j", "4"])
            run(["cpack", "-G", "DEB", "-B", os.path.join(cls.work, "out")], cwd=build)
        except Exception:
            shutil.rmtree(cls.work, ignore_errors=True)
            raise
        debs = glob.glob(os.path.join(cls.work, "out", "*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]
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
        self.assertRegex(self.field("Maintainer"), r".+ <[^@ ]+@[^@ ]+>")
        # The release letter sorts after the release it belongs to, so that an
        # upgrade from 1.41 to 1.41b is an upgrade.
        for relation, other in (("gt", "1.41"), ("lt", "1.42")):
            with self.subTest(relation=relation, other=other):
                run(["dpkg", "--compare-versions", version, relation, other])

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
        expected = {"usr/bin/anscbbs", "usr/share/man/man1/anscbbs.1.gz"}
        expected |= {f"{DOC}/examples/{name}" for name in example_names()}
        expected |= {f"{DOC}/contrib/{name}" for name in CONTRIB}
        expected.add(COMPLETION)
        self.assertEqual(files, expected)
        self.assertEqual(modes["usr/bin/anscbbs"], "-rwxr-xr-x")
        for path in expected - {"usr/bin/anscbbs"}:
            with self.subTest(path=path):
                self.assertEqual(modes[path], "-rw-r--r--")

    def test_contents_are_the_sources(self):
        with gzip.open(os.path.join(self.tree, "usr/share/man/man1/anscbbs.1.gz")) as page:
            with open(os.path.join(SOURCE, "docs", "anscbbs.1"), "rb") as source:
                self.assertEqual(page.read(), source.read())
        pairs = [(f"{DOC}/examples/{n}", os.path.join("examples", n)) for n in example_names()]
        pairs += [(f"{DOC}/contrib/{n}", os.path.join("contrib", n)) for n in CONTRIB]
        pairs.append((COMPLETION, os.path.join("completion", "anscbbs")))
        for packaged, source in pairs:
            with self.subTest(packaged):
                with open(os.path.join(self.tree, packaged), "rb") as a, \
                        open(os.path.join(SOURCE, source), "rb") as b:
                    self.assertEqual(a.read(), b.read())
        packaged_binary = os.path.join(self.tree, "usr/bin/anscbbs")
        self.assertEqual(run([packaged_binary, "--version"]).stdout.decode(), version_line())

    @unittest.skipUnless(os.environ.get("CI") == "true" and os.geteuid() == 0,
                         "installs the package only as root on a CI machine (CI=true)")
    def test_installs_runs_and_removes(self):
        with open(INSTALL_LOCK, "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if installed("anscbbs"):
                self.skipTest("an anscbbs package is installed already; it is left alone")
            try:
                run(["dpkg", "-i", self.deb])
                self.assertTrue(installed("anscbbs"))
                self.assertEqual(run(["/usr/bin/anscbbs", "--version"]).stdout.decode(),
                                 version_line())
                listed = run(["dpkg", "-L", "anscbbs"]).stdout.decode().splitlines()
                self.assertIn("/usr/share/man/man1/anscbbs.1.gz", listed)
                self.assertIn(f"/{DOC}/examples/local.dat", listed)
            finally:
                run(["dpkg", "-r", "anscbbs"], check=False)
            self.assertFalse(installed("anscbbs"))
            self.assertFalse(os.path.exists("/usr/bin/anscbbs"))
            self.assertFalse(os.path.exists(f"/{DOC}"))


if __name__ == "__main__":
    unittest.main()
