#!/usr/bin/python3
"""The bulletin of the example folder, written by a cross-built program under
its emulator, against the same bulletin written by the native build: on every
day of a leap year, in every colour-code form and encoding, and on the days
past the ends of 32-bit time (2038-01-20) and of the calendar (9999-12-31);
today's bulletin with the clock itself past 2038 (through faketime, which
reaches the emulator's clock calls); and a folder whose occasion files are
named in capitals, found by a case-blind read of the folder. The bulletins,
the exit statuses and what the runs print must agree byte for byte.

    compare_bulletins.py [--jobs N] NATIVE-PROGRAM 'EMULATOR PROGRAM'...

Each cross-built program is given as its command line (split at spaces), as
in 'qemu-arm build/armhf/anscbbs'. Exits 0 when every run agrees, 1 with the
runs that differ otherwise.

A Windows build runs under wine, as in '/usr/lib/wine/wine64
build/windows/anscbbs.exe': in the wine folder of its build (BUILD/wine, the
one its ctest runs use), with the folders and the bulletin given by their
Windows names (Z:\tmp\...). Its bulletins may differ from the native build's
in one place alone, the banner's notice of the edition that ends their first
line: it must be other than Linux's, and the same in every bulletin.
"""

import argparse
import concurrent.futures
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wine_prefix  # noqa: E402

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
YEAR = 2024  # a leap year: February 29th is among the days
FORMS = ["at-x", "ansi", "pipe", "ctrl-a", "none"]
ENCODINGS = ["cp437", "utf-8"]
FURTHER_DAYS = ["2038-01-20", "9999-12-31"]
# Clocks past the end of a 32-bit time_t, for today's bulletin.
CLOCKS = ["2038-01-19 03:14:08", "2040-03-15 12:00:00"]
ENVIRONMENT = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C"}
# Runs under wine that end silently (silent_failure), counted from the
# worker threads; more than this many in one comparison is a fault of its own.
SILENT_FAILURES_LOCK = threading.Lock()
SILENT_FAILURES_ALLOWED = 3

# What the banner line of a Linux build's bulletin ends with.
LINUX_NOTICE = b"Linux edition"


class Program:
    """A program whose bulletins are compared: its command line, and for a
    Windows build the wine folder it runs in."""

    def __init__(self, command):
        self.command = command
        self.wine = None
        self.silent_failures = 0
        if wine_prefix.is_wine(command):
            build = os.path.dirname(os.path.abspath(command[1]))
            self.wine = wine_prefix.WinePrefix(os.path.join(build, "wine"), wine=command[0])

    def environment(self):
        return self.wine.environment(ENVIRONMENT) if self.wine else dict(ENVIRONMENT)

    def path(self, path):
        """A path as the program names it."""
        return wine_prefix.windows_path(path) if self.wine else path


def days():
    day = datetime.date(YEAR, 1, 1)
    while day.year == YEAR:
        yield day.isoformat()
        day += datetime.timedelta(days=1)
    yield from FURTHER_DAYS


def cases():
    """(clock, folder, options): clock None for the machine's own; folder
    "examples" or "capitals"."""
    for day in days():
        for form in FORMS:
            for encoding in ENCODINGS:
                yield None, "examples", (f"--date={day}", f"--codes={form}",
                                         f"--encoding={encoding}")
    if shutil.which("faketime"):
        for clock in CLOCKS:
            yield clock, "examples", ()
    for month in range(1, 13):
        yield None, "capitals", (f"--date={YEAR}-{month:02}-15",)


def run(program, clock, folder, options, output):
    """What one run leaves: its exit status, what it printed, and the
    bulletin's bytes (None when it wrote none)."""
    if os.path.exists(output):
        os.remove(output)
    command = program.command
    environment = program.environment()
    at_clock = ["faketime", clock] if clock else []
    if clock and os.path.basename(command[0]).startswith("qemu-"):
        # faketime's library is the machine's, for the emulator: the guest's
        # loader is not to try it too.
        command = [command[0], "-U", "LD_PRELOAD", *command[1:]]
    if clock and program.wine:
        # The Windows program's clock comes from wine's, which faketime sets;
        # but faketime also moves the times stat() gives files, which makes
        # wine take its folder for out of date and set it up again at every
        # start.
        environment["NO_FAKE_STAT"] = "1"
    arguments = [*at_clock, *command, "-C", program.path(folder), *options,
                 program.path(output), "runbbs"]
    result = subprocess.run(arguments, stdin=subprocess.DEVNULL, capture_output=True,
                            env=environment, check=False)
    if program.wine and silent_failure(result, output):
        # Seen about once in a few thousand runs under wine on a loaded
        # machine, never reproduced alone: status 1 with nothing printed and
        # no bulletin, which the program never ends with (every failure has
        # its report). Run once more, and counted for the summary.
        with SILENT_FAILURES_LOCK:
            program.silent_failures += 1
        result = subprocess.run(arguments, stdin=subprocess.DEVNULL, capture_output=True,
                                env=environment, check=False)
    bulletin = None
    if os.path.exists(output):
        with open(output, "rb") as f:
            bulletin = f.read()
    return result.returncode, result.stdout, result.stderr, bulletin


def silent_failure(result, output):
    """Whether a run ended with status 1 having printed nothing and written no
    bulletin."""
    return (result.returncode == 1 and not result.stdout and not result.stderr
            and not os.path.exists(output))


def edition_apart(expected, found):
    """found with the notice that ends its bulletin's banner line (the first)
    put back to the native build's, and that notice; found as it is and None
    when the banner line is not the native one's up to the notice."""
    native, bulletin = expected[3], found[3]
    banner = native[:native.find(b"\r\n")]
    stem = banner[:-len(LINUX_NOTICE)]
    if bulletin is None or not banner.endswith(LINUX_NOTICE) or not bulletin.startswith(stem):
        return found, None
    end = bulletin.find(b"\r\n")
    if end < len(stem):
        return found, None
    return (*found[:3], banner + bulletin[end:]), bulletin[len(stem):end]


def compare(native, cross, folders, scratch, case):
    """(the description of how the runs of one case differ, or None; each
    Windows program's banner notice)."""
    clock, folder_name, options = case
    label = " ".join(([f"clock {clock}"] if clock else []) + [folder_name, *options])
    stem = os.path.join(scratch, "".join(c if c.isalnum() else "_" for c in label))
    folder = folders[folder_name]
    notices = {}
    expected = run(native, clock, folder, options, stem + ".native")
    if expected[0] != 0 or not expected[3]:
        return (f"{label}: the native build wrote no bulletin (status {expected[0]}: "
                f"{expected[1:3]})"), notices
    for index, program in enumerate(cross):
        found = run(program, clock, folder, options, f"{stem}.cross{index}")
        name = " ".join(program.command)
        if program.wine:
            found, notice = edition_apart(expected, found)
            if notice is not None:
                notices[index] = notice
                if notice in (LINUX_NOTICE, b""):
                    return f"{label}: {name} gives the banner notice {notice!r}", notices
        if found != expected:
            parts = ["exit status", "standard output", "standard error", "bulletin"]
            differing = [part for part, a, b in zip(parts, expected, found) if a != b]
            # What the differing run printed, for a difference seen once in a loaded run.
            return (f"{label}: {name} differs in its {', '.join(differing)} "
                    f"(status {found[0]}, output {found[1][:200]!r}, errors {found[2][:400]!r})"), notices
    return None, notices


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("native")
    parser.add_argument("cross", nargs="+")
    arguments = parser.parse_args()
    native = Program([arguments.native])
    cross = [Program(command.split()) for command in arguments.cross]
    with tempfile.TemporaryDirectory(prefix="anscbbs-cross-") as scratch:
        # A copy of the examples, so that no run can change the originals.
        folder = os.path.join(scratch, "examples")
        shutil.copytree(EXAMPLES, folder)
        capitals = os.path.join(scratch, "capitals")
        os.mkdir(capitals)
        for name in os.listdir(EXAMPLES):
            shutil.copy(os.path.join(EXAMPLES, name), os.path.join(capitals, name.upper()))
        folders = {"examples": folder, "capitals": capitals}
        outputs = os.path.join(scratch, "bulletins")
        os.mkdir(outputs)
        all_cases = list(cases())
        windows = [program for program in cross if program.wine]
        try:
            for program in windows:
                program.wine.start(ENVIRONMENT)
            with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
                results = list(pool.map(
                    lambda case: compare(native, cross, folders, outputs, case), all_cases))
        finally:
            for program in windows:
                program.wine.stop(ENVIRONMENT)
        differences = [difference for difference, _ in results if difference]
        for index, program in enumerate(cross):
            if program.wine:
                notices = {notices[index] for _, notices in results if index in notices}
                print(f"compare_bulletins.py: {' '.join(program.command)} gives the banner "
                      f"notice {' and '.join(repr(n.decode('latin-1')) for n in sorted(notices))}")
                if len(notices) > 1:
                    differences.append(f"{' '.join(program.command)} gives more than one "
                                       f"banner notice")
                if program.silent_failures:
                    print(f"compare_bulletins.py: {program.silent_failures} run(s) of "
                          f"{' '.join(program.command)} ended with status 1, nothing printed "
                          f"and no bulletin, and were run again")
                if program.silent_failures > SILENT_FAILURES_ALLOWED:
                    differences.append(f"{' '.join(program.command)} ended silently more than "
                                       f"{SILENT_FAILURES_ALLOWED} times")
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as copy, \
                    open(os.path.join(EXAMPLES, name), "rb") as original:
                if copy.read() != original.read():
                    differences.append(f"a run changed the example file {name}")
    for difference in differences:
        print(difference)
    print(f"compare_bulletins.py: {len(all_cases)} bulletins of {len(cross)} cross-built "
          f"program(s) against the native build's: {len(differences)} differ")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
