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
"""

import argparse
import concurrent.futures
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
YEAR = 2024  # a leap year: February 29th is among the days
FORMS = ["at-x", "ansi", "pipe", "ctrl-a", "none"]
ENCODINGS = ["cp437", "utf-8"]
FURTHER_DAYS = ["2038-01-20", "9999-12-31"]
# Clocks past the end of a 32-bit time_t, for today's bulletin.
CLOCKS = ["2038-01-19 03:14:08", "2040-03-15 12:00:00"]
ENVIRONMENT = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "LC_ALL": "C"}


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


def run(command, clock, folder, options, output):
    """What one run leaves: its exit status, what it printed, and the
    bulletin's bytes (None when it wrote none)."""
    if os.path.exists(output):
        os.remove(output)
    at_clock = ["faketime", clock] if clock else []
    if clock and os.path.basename(command[0]).startswith("qemu-"):
        # faketime's library is the machine's, for the emulator: the guest's
        # loader is not to try it too.
        command = [command[0], "-U", "LD_PRELOAD", *command[1:]]
    result = subprocess.run([*at_clock, *command, "-C", folder, *options, output, "runbbs"],
                            stdin=subprocess.DEVNULL, capture_output=True,
                            env=ENVIRONMENT, check=False)
    bulletin = None
    if os.path.exists(output):
        with open(output, "rb") as f:
            bulletin = f.read()
    return result.returncode, result.stdout, result.stderr, bulletin


def compare(native, cross, folders, scratch, case):
    """The description of how the runs of one case differ, or None."""
    clock, folder_name, options = case
    label = " ".join(([f"clock {clock}"] if clock else []) + [folder_name, *options])
    stem = os.path.join(scratch, "".join(c if c.isalnum() else "_" for c in label))
    folder = folders[folder_name]
    expected = run(native, clock, folder, options, stem + ".native")
    if expected[0] != 0 or not expected[3]:
        return f"{label}: the native build wrote no bulletin (status {expected[0]}: {expected[1:3]})"
    for index, command in enumerate(cross):
        found = run(command, clock, folder, options, f"{stem}.cross{index}")
        if found != expected:
            parts = ["exit status", "standard output", "standard error", "bulletin"]
            differing = [name for name, a, b in zip(parts, expected, found) if a != b]
            return f"{label}: {' '.join(command)} differs in its {', '.join(differing)}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("native")
    parser.add_argument("cross", nargs="+")
    arguments = parser.parse_args()
    native = [arguments.native]
    cross = [command.split() for command in arguments.cross]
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
        with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
            differences = [d for d in pool.map(
                lambda case: compare(native, cross, folders, outputs, case), all_cases) if d]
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
