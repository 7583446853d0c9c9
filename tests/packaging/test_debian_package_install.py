"""On a CI machine, as root, the Debian package that CPack makes is installed
with dpkg, run, and removed again; anywhere else the test is skipped, and
says so."""

import fcntl
import os
import shutil
import unittest

from package_build import DOC, build_package, installed, run, version_line

# Held (flock) across installing and removing, so that two runs of this test
# on one machine do not install and remove the package under each other: the
# folder of dpkg's database, which is there on every machine the test runs on
# and which dpkg itself never flocks (it locks files inside with fcntl).
INSTALL_LOCK = "/var/lib/dpkg"


@unittest.skipUnless(os.environ.get("CI") == "true" and os.geteuid() == 0,
                     "installs the package only as root on a CI machine (CI=true)")
class DebianPackageInstallTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work, cls.deb = build_package()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_installs_runs_and_removes(self):
        lock = os.open(INSTALL_LOCK, os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, lock)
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
            self.assertIn("/usr/share/man/man5/anscbbs.dat.5.gz", listed)
            self.assertIn("/usr/lib/systemd/system/anscbbs@.service", listed)
            self.assertIn(f"/{DOC}/examples/local.dat", listed)
        finally:
            run(["dpkg", "-r", "anscbbs"], check=False)
        self.assertFalse(installed("anscbbs"))
        self.assertFalse(os.path.exists("/usr/bin/anscbbs"))
        self.assertFalse(os.path.exists(f"/{DOC}"))


if __name__ == "__main__":
    unittest.main()
