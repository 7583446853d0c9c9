"""The nightly-run files in contrib/: the systemd units, plain and template,
pass systemd-analyze verify and the template service's sandbox keeps its
exposure at 2.0 or below (where systemd-analyze is installed); the services'
and the cron lines' commands, run the way systemd and cron run them (no
terminal, no input), write the bulletin silently and report a failure with
exit status 1."""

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
# The highest exposure `systemd-analyze security` may give the template service.
EXPOSURE_LIMIT = 2.0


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


def environment_file(text):
    """The variables of a systemd environment file (simple assignments)."""
    return dict(line.split("=", 1) for line in text.splitlines()
                if line.strip() and not line.lstrip().startswith("#"))


def cron_entries(name, fields):
    """The job lines of a cron file, each split into its time and user fields
    and the command; variable settings are left out."""
    lines = [line for line in read(name).splitlines()
             if line.strip() and not line.lstrip().startswith("#")
             and not re.match(r"^[A-Z_]+=", line)]
    return [line.split(None, fields) for line in lines]


def crontab_entries():
    return cron_entries("anscbbs.crontab", 5)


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

    def run_unattended(self, args, cwd, extra=None):
        """As systemd and cron run a job: standard input at its end, output to
        a pipe, no terminal, a bare environment (with any extra variables)."""
        env = {"PATH": "/usr/bin:/bin", "HOME": self._dir.name, "LANG": "C", **(extra or {})}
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

    def unit_folder(self, names):
        units = os.path.join(self._dir.name, "units")
        os.makedirs(units, exist_ok=True)
        for name in names:
            with open(os.path.join(units, name), "w", encoding="utf-8") as f:
                f.write(self.localised(read(name)))
        return units

    def assert_units_verify(self, units, names):
        """systemd-analyze verify finds nothing to say of the units."""
        result = subprocess.run(["systemd-analyze", "verify", "--man=no", *names],
                                cwd=units, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=60)
        ours = [line for line in result.stdout.decode().splitlines() if "anscbbs" in line]
        self.assertEqual(ours, [])
        self.assertEqual(result.returncode, 0, result.stdout.decode())

    @unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
    def test_template_units_verify_and_are_sandboxed(self):
        units = self.unit_folder(["anscbbs@.service", "anscbbs@.timer"])
        self.assert_units_verify(units, ["./anscbbs@bbs.service", "./anscbbs@bbs.timer"])
        self.assert_sandboxed(units, "anscbbs@bbs.service")

    def assert_sandboxed(self, units, name):
        """systemd-analyze security rates the service at most EXPOSURE_LIMIT."""
        result = subprocess.run(
            ["systemd-analyze", "security", "--offline=true", "--no-pager",
             f"--threshold={round(EXPOSURE_LIMIT * 10)}", f"./{name}"],
            cwd=units, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        report = result.stdout.decode()
        level = re.search(rf"Overall exposure level for {re.escape(name)}: (\d+\.\d)", report)
        self.assertIsNotNone(level, report)
        self.assertLessEqual(float(level.group(1)), EXPOSURE_LIMIT, report)
        self.assertEqual(result.returncode, 0, report)

    def test_template_service_command_with_the_example_settings(self):
        service = unit_settings(read("anscbbs@.service"))["Service"]
        self.assertEqual(service["Type"], "oneshot")
        self.assertEqual(service["User"], "%i")
        self.assertEqual(service["EnvironmentFile"], "/etc/anscbbs/%i.conf")
        settings = environment_file(self.localised(read("bbs.conf")))
        self.assertEqual(set(settings), {"ANSCBBS_FOLDER", "ANSCBBS_BULLETIN", "ANSCBBS_COMMAND"})
        # systemd puts the file's variables in: a word "${NAME}" becomes the
        # value as one word, a word "$NAME" the value split at white space.
        command = []
        for word in shlex.split(service["ExecStart"]):
            whole = re.fullmatch(r"\$\{(\w+)\}", word)
            split = re.fullmatch(r"\$(\w+)", word)
            if whole:
                command.append(settings[whole.group(1)])
            elif split:
                command.extend(settings[split.group(1)].split())
            else:
                command.append(word.replace(INSTALLED, BINARY))
        bulletin = os.path.join(settings["ANSCBBS_FOLDER"], settings["ANSCBBS_BULLETIN"])
        self.assert_silent_success_then_reported_failure(
            lambda: self.run_unattended(command, cwd="/", extra=settings), bulletin)

    @unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
    def test_units_verify_and_are_sandboxed(self):
        units = self.unit_folder(["anscbbs.service", "anscbbs.timer"])
        self.assert_units_verify(units, ["anscbbs.service", "anscbbs.timer"])
        self.assert_sandboxed(units, "anscbbs.service")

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


    def test_cron_d_command(self):
        entries = cron_entries("cron.d/anscbbs", 6)
        self.assertEqual(len(entries), 1, entries)
        self.assertEqual(entries[0][:5], crontab_entries()[0][:5])
        self.assertEqual(entries[0][5], "bbs")
        command = self.localised(entries[0][6])
        self.assertEqual(command, self.localised(crontab_entries()[0][5]))
        bulletin = os.path.join(self.bbs, shlex.split(command)[4])
        self.assert_silent_success_then_reported_failure(
            lambda: self.run_unattended(["/bin/sh", "-c", command], cwd=self._dir.name), bulletin)


if __name__ == "__main__":
    unittest.main()
