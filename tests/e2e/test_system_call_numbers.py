"""The numbers of screen.py's table of system calls against the C library's
own for each machine, as the machine's compiler (this one's, or Debian's
cross compiler for it) has them in <sys/syscall.h>: a test that watches the
program's calls on that machine waits for these numbers. A machine whose
compiler is missing is skipped."""

import re
import shutil
import subprocess
import unittest

import screen

# Debian's compiler for each machine of the table, and the name the C
# library gives a call where it differs from the table's.
COMPILERS = {"x86_64": "x86_64-linux-gnu-gcc", "aarch64": "aarch64-linux-gnu-gcc",
             "armv7l": "arm-linux-gnueabihf-gcc"}
HEADER_NAMES = {"armv7l": {"select": "_newselect"}}
# What the preprocessor leaves of a number: digits, sums and brackets
# (32-bit ARM writes them as __NR_SYSCALL_BASE + N).
EXPRESSION = re.compile(r"[0-9+() ]+")


def header_numbers(compiler, names):
    """Each name's __NR_ number from <sys/syscall.h> as compiler reads it;
    None where the header defines none."""
    lines = "".join(f"{name} __NR_{name}\n" for name in names)
    result = subprocess.run([compiler, "-E", "-P", "-include", "sys/syscall.h", "-"],
                            input=lines.encode(), capture_output=True, timeout=60, check=True)
    numbers = {}
    for line in result.stdout.decode().splitlines():
        name, _, value = line.partition(" ")
        if name in names:
            numbers[name] = (str(eval(value, {"__builtins__": {}}))  # digits and sums alone
                             if EXPRESSION.fullmatch(value) else None)
    return numbers


class SystemCallNumbers(unittest.TestCase):
    def test_each_machine_numbers_its_calls_as_its_c_library(self):
        self.assertEqual(set(screen.SYSTEM_CALL_NUMBERS), set(COMPILERS))
        for machine, table in screen.SYSTEM_CALL_NUMBERS.items():
            with self.subTest(machine=machine):
                compiler = shutil.which(COMPILERS[machine])
                if not compiler:
                    self.skipTest(f"needs {COMPILERS[machine]}")
                renamed = HEADER_NAMES.get(machine, {})
                names = {call: renamed.get(call, call) for call in table}
                found = header_numbers(compiler, set(names.values()))
                self.assertEqual({call: found[name] for call, name in names.items()}, table)
                # Every number is the call's alone, and write is among them.
                self.assertEqual(len(set(table.values())), len(table), table)
                self.assertIn("write", table)


if __name__ == "__main__":
    unittest.main()
