"""The nightly-run files in contrib/: the systemd units pass systemd-analyze
verify (where systemd is installed), and the service's and the crontab's
commands, run the way systemd and cron run them (no terminal, no input),
write the bulletin silently and report a failure with exit status 1."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.environ.get("ANSCBBS_SOURCE_DIR") or os.path.join(HERE, "..", ".."))
BINARY = os.path.abspath(os.environ.get("ANSCBBS") or os.path.join(SOURCE, "build", "anscbbs"))
EXAMPLES = os.path.abspath(os.environ.get("ANSCBBS_EXAMPLES") or os.path.join(SOURCE, "examples"))
CONTRIB = os.path.join(SOURCE, "contrib")

INSTALLED = "/usr/bin/anscbbs"
PLACEHOLDER_FOLDER = "/srv/bbs"


def read(name):
    with open(os.path.join(CONTRIB, name), encoding="utf-8") as f:
        return f.read()


def unit_settings(text):
    """Section -> {key: value} of a unit file (one value per key is enough here)."""
    settings, section = {}, None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(("#", ";")):
            continue
        if line.startswith("["):
            section = settings.setdefault(line.strip("[]"), {})
        else:
            key, _, value = line.partition("=")
            section[key.strip()] = value.strip()
    return settings


def crontab_entries():
    lines = [line for line in read("anscbbs.crontab").splitlines()
             if line.strip() and not line.lstrip().startswith("#")]
    return [line.split(None, 5) for line in lines]


class NightlyTest(unittest.TestCase):

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="anscbbs-nightly-")
        self.addCleanup(self._dir.cleanup)
        self.bbs = os.path.join(self._dir.name, "bbs")
        shutil.copytree(EXAMPLES, self.bbs)

    def localised(self, text):
        """The text with the placeholders pointing at this test's folder and
        at the built program."""
        return text.replace(INSTALLED, BINARY).replace(PLACEHOLDER_FOLDER, self.bbs)

    def run_unattended(self, args, cwd):
        """As systemd and cron run a job: standard input at its end, output to
        a pipe, no terminal, a bare environment."""
        env = {"PATH": "/usr/bin:/bin", "HOME": self._dir.name, "LANG": "C"}
        return subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
                              start_new_session=True)

    def assert_silent_success_then_reported_failure(self, run, bulletin):
        result = run()
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        with open(bulletin, "rb") as f:
            written = f.read()
        self.assertTrue(written.startswith(b"@X0E"), written[:80])
        self.assertTrue(written.endswith(b"\r\nRUNBBS\r\n"), written[-80:])

        os.remove(os.path.join(self.bbs, "local.dat"))
        result = run()
        self.assertEqual(result.returncode, 1, result)
        self.assertIn(b"Data file: local.dat missing.", result.stdout)
        self.assertNotIn(b"\x1b", result.stdout)

    @unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
    def test_units_verify(self):
        units = os.path.join(self._dir.name, "units")
        os.mkdir(units)
        for name in ("anscbbs.service", "anscbbs.timer"):
            with open(os.path.join(units, name), "w", encoding="utf-8") as f:
                f.write(self.localised(read(name)))
        result = subprocess.run(
            ["systemd-analyze", "verify", "--man=no", "anscbbs.service", "anscbbs.timer"],
            cwd=units, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        ours = [line for line in result.stdout.decode().splitlines() if "anscbbs" in line]
        self.assertEqual(ours, [])
        self.assertEqual(result.returncode, 0, result.stdout.decode())

    def test_service_command(self):
        service = unit_settings(self.localised(read("anscbbs.service")))["Service"]
        self.assertEqual(service["Type"], "oneshot")
        command = shlex.split(service["ExecStart"])
        self.assertEqual(command[0], BINARY)
        bulletin = os.path.join(service["WorkingDirectory"], command[1])
        self.assert_silent_success_then_reported_failure(
            lambda: self.run_unattended(command, cwd=service["WorkingDirectory"]), bulletin)

    def test_crontab_command(self):
        entries = crontab_entries()
        self.assertEqual(len(entries), 1, entries)
        command = self.localised(entries[0][5])
        folder = re.match(r"cd (\S+) && ", command).group(1)
        self.assertEqual(folder, self.bbs)
        bulletin = os.path.join(folder, shlex.split(command)[4])
        # cron hands the command to /bin/sh, from the account's home folder.
        self.assert_silent_success_then_reported_failure(
            lambda: self.run_unattended(["/bin/sh", "-c", command], cwd=self._dir.name), bulletin)


if __name__ == "__main__":
    unittest.main()
