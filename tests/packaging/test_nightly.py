"""The nightly-run files in contrib/: the systemd units, plain and template
(with the folders drop-in), pass systemd-analyze verify and the services'
sandboxes keep their exposure at 2.0 or below (where systemd-analyze is
installed); the services' and the cron lines' commands, run the way systemd
and cron run them (no terminal, no input), with the settings file of an
instance (the example, one written before the colour codes and the encoding
were settings, and one asking for another form into another folder), write
that bulletin silently and report a failure with exit status 1."""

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
PLACEHOLDER_SETTINGS = "/etc/anscbbs/bbs.conf"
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
    """The variables of a systemd environment file (simple assignments, a
    value in double quotes losing its quotes, as systemd and /bin/sh read
    it)."""
    settings = {}
    for line in text.splitlines():
        if line.strip() and not line.lstrip().startswith("#"):
            key, value = line.split("=", 1)
            if len(value) >= 2 and value[0] == value[-1] == '"':
                value = value[1:-1]
            settings[key] = value
    return settings


def unit_environment(service):
    """The variables a service's Environment= sets (its defaults, which the
    EnvironmentFile= overrides)."""
    return dict(word.split("=", 1) for word in shlex.split(service.get("Environment", "")))


# The settings files an instance may have, by what they show: the example;
# one written before the colour codes and the encoding were settings (it must
# give the same bulletin as before); one asking for the ANSI form in UTF-8,
# written into another folder (the BBS's display folder, which the folders
# drop-in lets the service write).
OLD_SETTINGS = "ANSCBBS_FOLDER=/srv/bbs\nANSCBBS_BULLETIN=today.txt\nANSCBBS_COMMAND=runbbs\n"
ANSI_SETTINGS = ("ANSCBBS_FOLDER=/srv/bbs\nANSCBBS_BULLETIN=/srv/bbs/text/today.ans\n"
                 "ANSCBBS_COMMAND=\"door /n\"\nANSCBBS_CODES=ansi\nANSCBBS_ENCODING=utf-8\n")


def cron_entries(name, fields):
    """The job lines of a cron file, each split into its time and user fields
    and the command; variable settings are left out."""
    lines = [line for line in read(name).splitlines()
             if line.strip() and not line.lstrip().startswith("#")
             and not re.match(r"^[A-Z_]+=", line)]
    return [line.split(None, fields) for line in lines]


def crontab_entries():
    return cron_entries("anscbbs.crontab", 5)


def read_folders_drop_in():
    return read("folders.conf")


class NightlyTest(unittest.TestCase):

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="anscbbs-nightly-")
        self.addCleanup(self._dir.cleanup)
        self.bbs = os.path.join(self._dir.name, "bbs")
        shutil.copytree(EXAMPLES, self.bbs)
        os.mkdir(os.path.join(self.bbs, "text"))
        self.settings_file = os.path.join(self._dir.name, "bbs.conf")

    def localised(self, text):
        """The text with the placeholders pointing at this test's folder, its
        settings file and the built program."""
        return (text.replace(INSTALLED, BINARY).replace(PLACEHOLDER_FOLDER, self.bbs)
                .replace(PLACEHOLDER_SETTINGS, self.settings_file))

    def instances(self):
        """(name, settings file text) of each kind of instance, localised."""
        return [("example", self.localised(read("bbs.conf"))),
                ("written before codes and encoding", self.localised(OLD_SETTINGS)),
                ("ansi in utf-8 into another folder", self.localised(ANSI_SETTINGS))]

    def expected_bulletin(self, settings):
        """What a run by hand with the settings' form writes (the nightly run
        must write the same), after checking that form's first and last bytes."""
        codes = settings.get("ANSCBBS_CODES", "at-x")
        encoding = settings.get("ANSCBBS_ENCODING", "cp437")
        reference = os.path.join(self._dir.name, "by-hand.txt")
        # The default form is asked for with no option at all: the bulletin
        # the program has always written.
        options = [] if (codes, encoding) == ("at-x", "cp437") else [
            f"--codes={codes}", f"--encoding={encoding}"]
        result = self.run_unattended(
            [BINARY, "-C", settings["ANSCBBS_FOLDER"], *options, "--", reference,
             *settings["ANSCBBS_COMMAND"].split()], cwd="/")
        self.assertEqual(result.returncode, 0, result)
        with open(reference, "rb") as f:
            written = f.read()
        last = settings["ANSCBBS_COMMAND"].upper().encode()
        if codes == "at-x":
            self.assertTrue(written.startswith(b"@X0E"), written[:80])
            self.assertTrue(written.endswith(b"\r\n" + last + b"\r\n"), written[-80:])
        else:
            self.assertTrue(written.startswith(b"\x1b[0;"), written[:80])
            self.assertTrue(written.endswith(last + b"\x1b[0m\r\n"), written[-80:])
            self.assertNotIn(b"@X", written)
        return written

    def write_settings(self, text):
        with open(self.settings_file, "w", encoding="utf-8") as f:
            f.write(text)
        return environment_file(text)

    def run_unattended(self, args, cwd, extra=None):
        """As systemd and cron run a job: standard input at its end, output to
        a pipe, no terminal, a bare environment (with any extra variables)."""
        env = {"PATH": "/usr/bin:/bin", "HOME": self._dir.name, "LANG": "C", **(extra or {})}
        return subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
                              start_new_session=True)

    def assert_silent_success_then_reported_failure(self, run, bulletin, settings):
        """The run writes what a run by hand with the settings writes (made
        again after it, should the date have changed in between), silently;
        without local.dat it reports the failure."""
        expected = self.expected_bulletin(settings)
        result = run()
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        with open(bulletin, "rb") as f:
            written = f.read()
        if written != expected:
            self.assertEqual(written, self.expected_bulletin(settings))

        os.rename(os.path.join(self.bbs, "local.dat"), os.path.join(self.bbs, "local.old"))
        try:
            result = run()
        finally:
            os.rename(os.path.join(self.bbs, "local.old"), os.path.join(self.bbs, "local.dat"))
        self.assertEqual(result.returncode, 1, result)
        self.assertIn(b"Data file: local.dat missing.", result.stdout)
        self.assertNotIn(b"\x1b", result.stdout)

    def bulletin_path(self, settings):
        return os.path.join(settings["ANSCBBS_FOLDER"], settings["ANSCBBS_BULLETIN"])

    def unit_folder(self, names, drop_in=None):
        units = os.path.join(self._dir.name, "units")
        os.makedirs(units, exist_ok=True)
        for name in names:
            with open(os.path.join(units, name), "w", encoding="utf-8") as f:
                f.write(self.localised(read(name)))
        if drop_in:
            folder = os.path.join(units, f"{drop_in}.d")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "folders.conf"), "w", encoding="utf-8") as f:
                f.write(self.localised(read_folders_drop_in()))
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
        units = self.unit_folder(["anscbbs@.service", "anscbbs@.timer"],
                                 drop_in="anscbbs@bbs.service")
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

    def test_folders_drop_in_lets_the_service_write_each_instances_bulletin(self):
        drop_in = unit_settings(self.localised(read_folders_drop_in()))["Service"]
        writable = shlex.split(drop_in["ReadWritePaths"])
        self.assertIn(self.bbs, writable)
        for name, text in self.instances():
            with self.subTest(instance=name):
                settings = environment_file(text)
                self.assertIn(settings["ANSCBBS_FOLDER"], writable)
                folder = os.path.dirname(os.path.normpath(self.bulletin_path(settings)))
                self.assertIn(folder, writable)

    def test_template_service_command_with_each_instances_settings(self):
        service = unit_settings(read("anscbbs@.service"))["Service"]
        self.assertEqual(service["Type"], "oneshot")
        self.assertEqual(service["User"], "%i")
        self.assertEqual(service["EnvironmentFile"], "/etc/anscbbs/%i.conf")
        self.assertEqual(set(environment_file(read("bbs.conf"))),
                         {"ANSCBBS_FOLDER", "ANSCBBS_BULLETIN", "ANSCBBS_COMMAND",
                          "ANSCBBS_CODES", "ANSCBBS_ENCODING"})
        for name, text in self.instances():
            with self.subTest(instance=name):
                # The settings file overrides the unit's Environment= defaults.
                settings = {**unit_environment(service), **environment_file(text)}
                # systemd puts the variables in: "${NAME}" in a word becomes
                # the value within that word, a word "$NAME" the value split
                # at white space.
                command = []
                for word in shlex.split(service["ExecStart"]):
                    split = re.fullmatch(r"\$(\w+)", word)
                    if split:
                        command.extend(settings[split.group(1)].split())
                    else:
                        command.append(re.sub(r"\$\{(\w+)\}", lambda m: settings[m.group(1)],
                                              word.replace(INSTALLED, BINARY)))
                self.assert_silent_success_then_reported_failure(
                    lambda: self.run_unattended(command, cwd="/", extra=settings),
                    self.bulletin_path(settings), settings)

    @unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
    def test_units_verify_and_are_sandboxed(self):
        units = self.unit_folder(["anscbbs.service", "anscbbs.timer"])
        self.assert_units_verify(units, ["anscbbs.service", "anscbbs.timer"])
        self.assert_sandboxed(units, "anscbbs.service")

    @unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
    def test_services_end_a_run_that_hangs(self):
        # Longer than the program's own waits (10 s for a lock, as long for a
        # FIFO's reader), so that only a run hung on something else is ended.
        for name in ["anscbbs.service", "anscbbs@.service"]:
            with self.subTest(unit=name):
                service = unit_settings(read(name))["Service"]
                self.assertIn("TimeoutStartSec", service)
                result = subprocess.run(["systemd-analyze", "timespan",
                                         service["TimeoutStartSec"]],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        timeout=60)
                shown = result.stdout.decode()
                self.assertEqual(result.returncode, 0, shown)
                microseconds = int(re.search(r"\u03bcs: (\d+)", shown).group(1))
                self.assertGreater(microseconds, 20 * 10**6)
                self.assertLessEqual(microseconds, 10 * 60 * 10**6)

    def test_service_command(self):
        service = unit_settings(self.localised(read("anscbbs.service")))["Service"]
        self.assertEqual(service["Type"], "oneshot")
        command = shlex.split(service["ExecStart"])
        self.assertEqual(command[:3], [BINARY, "--codes=at-x", "--encoding=cp437"])
        self.assertIn(service["WorkingDirectory"], shlex.split(service["ReadWritePaths"]))
        settings = {"ANSCBBS_FOLDER": service["WorkingDirectory"], "ANSCBBS_BULLETIN": command[3],
                    "ANSCBBS_COMMAND": " ".join(command[4:])}
        self.assert_silent_success_then_reported_failure(
            lambda: self.run_unattended(command, cwd=service["WorkingDirectory"]),
            self.bulletin_path(settings), settings)

    def assert_cron_command_runs_each_instance(self, command):
        # cron hands the command to /bin/sh, from the account's home folder.
        for name, text in self.instances():
            with self.subTest(instance=name):
                settings = self.write_settings(text)
                self.assert_silent_success_then_reported_failure(
                    lambda: self.run_unattended(["/bin/sh", "-c", command], cwd=self._dir.name),
                    self.bulletin_path(settings), settings)

    def test_crontab_command(self):
        # An account's own line names its settings itself: the account
        # cannot write /etc/anscbbs.
        entries = crontab_entries()
        self.assertEqual(len(entries), 1, entries)
        command = self.localised(entries[0][5])
        folder = re.match(r"cd (\S+) && ", command).group(1)
        self.assertEqual(folder, self.bbs)
        words = shlex.split(command)
        self.assertEqual(words[3:6], [BINARY, "--codes=at-x", "--encoding=cp437"])
        settings = {"ANSCBBS_FOLDER": folder, "ANSCBBS_BULLETIN": words[6],
                    "ANSCBBS_COMMAND": " ".join(words[7:])}
        # cron hands the command to /bin/sh, from the account's home folder.
        self.assert_silent_success_then_reported_failure(
            lambda: self.run_unattended(["/bin/sh", "-c", command], cwd=self._dir.name),
            self.bulletin_path(settings), settings)

    def test_cron_d_command_with_each_instances_settings(self):
        entries = cron_entries("cron.d/anscbbs", 6)
        self.assertEqual(len(entries), 1, entries)
        self.assertEqual(entries[0][:5], crontab_entries()[0][:5])
        self.assertEqual(entries[0][5], "bbs")
        command = self.localised(entries[0][6])
        self.assertIn(self.settings_file, command)
        self.assert_cron_command_runs_each_instance(command)


if __name__ == "__main__":
    unittest.main()
