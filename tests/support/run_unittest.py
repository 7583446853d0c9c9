"""Runs one unittest module of the current folder for ctest, as
`python3 -m unittest -v MODULE` would, and then names every skipped test with
its reason. When every test of the module was skipped the exit status is 77,
which ctest reports as a skipped test (SKIP_RETURN_CODE), not a passed one.
With ANSCBBS_SKIPPED_LOG set, the skipped tests are also appended to that
file, one line each (scripts/check counts them).

    run_unittest.py MODULE"""

import os
import sys
import unittest

SKIPPED = 77


def main(module):
    sys.path.insert(0, os.getcwd())
    suite = unittest.defaultTestLoader.loadTestsFromName(module)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    # A reason of several lines (a tool's own message) is put on one.
    lines = "".join(f"skipped: {test.id()}: {' '.join(reason.split())}\n"
                    for test, reason in result.skipped)
    print(lines, end="")
    log = os.environ.get("ANSCBBS_SKIPPED_LOG")
    if log and lines:
        # One write to a file opened for appending: the lines of tests run
        # at the same time do not mix.
        with open(log, "a", encoding="utf-8") as f:
            f.write(lines)
    if not result.wasSuccessful():
        return 1
    if not result.testsRun and not result.skipped:
        print(f"{module} has no tests")
        return 1
    # A class skipped as a whole counts one skip and no test run; the
    # skipped cases (subTest) of one test count that test once.
    skipped_tests = {getattr(test, "test_case", test).id() for test, _ in result.skipped}
    if skipped_tests and len(skipped_tests) >= result.testsRun:
        print(f"every test of {module} was skipped")
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
