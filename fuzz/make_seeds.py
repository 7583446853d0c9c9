#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs, from the example folder and the string
literals of the unit tests, into OUT/<target>/.

usage: make_seeds.py SOURCE-ROOT OUT"""

import calendar
import glob
import hashlib
import os
import re
import shutil
import struct
import sys

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
_ESCAPES = {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0", "\\": b"\\", '"': b'"', "'": b"'",
            "a": b"\a", "b": b"\b", "f": b"\f", "v": b"\v", "e": b"\x1b"}


def test_source(tests, name):
    """The unit test file of that name, in its layer's folder of tests/ or a
    folder inside it."""
    found = glob.glob(os.path.join(tests, "**", name), recursive=True)
    assert len(found) == 1, (name, found)
    return found[0]


def c_literals(path):
    """The bytes of every string literal in a C++ file."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    out = []
    for m in _LITERAL.finditer(text):
        body, data, i = m.group(1), bytearray(), 0
        while i < len(body):
            c = body[i]
            if c != "\\":
                data += c.encode("latin-1")
                i += 1
                continue
            nxt = body[i + 1]
            if nxt == "x":
                j = i + 2
                while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                    j += 1
                data.append(int(body[i + 2:j], 16) & 0xFF)
                i = j
            elif nxt in "01234567":
                j = i + 1
                while j < len(body) and j < i + 4 and body[j] in "01234567":
                    j += 1
                data.append(int(body[i + 1:j], 8) & 0xFF)
                i = j
            else:
                data += _ESCAPES.get(nxt, nxt.encode("latin-1"))
                i += 2
        out.append(bytes(data))
    return out


def occasion_seed(year, month, day, month_file, local, block=0, flags=0, fail_call=0, repeat=0):
    head = struct.pack("<HBBBBBBH", (year - 1) % 9999, month - 1, day - 1, block, flags,
                       fail_call, repeat, len(month_file))
    return head + month_file + local


def crlf_join(*lines):
    return b"".join(line + b"\r\n" for line in lines)


def main(root, out):
    seeds = {"occasions": [], "line_cutting": [], "entry_rules": [], "command_tail": [],
             "keys": [], "code_forms": []}
    tests = os.path.join(root, "tests")
    examples = os.path.join(root, "examples")

    # The example folder: each month file, on days spread over the month, with
    # local.dat's lines of that month.
    with open(os.path.join(examples, "local.dat"), "rb") as f:
        local_lines = f.read().split(b"\r\n")
    for number, name in enumerate(MONTHS, 1):
        with open(os.path.join(examples, name + ".dat"), "rb") as f:
            month_file = f.read()
        key = b"%02d" % number
        local = b"\r\n".join(line for line in local_lines if line[1:3] == key) + b"\r\n"
        for day in (1, 9, 17, 25):
            seeds["occasions"].append(occasion_seed(1996 + day, number, day, month_file, local,
                                                    block=(0, 7, 200, 61)[day % 4]))

    # The unit tests' literals: each as a month file on the day its columns 2-5
    # name, and all of one test file's literals as one file.
    for test in ("occasion_line_cutter_test.cpp", "day_rule_test.cpp",
                 "bulletin_run_test.cpp", "bulletin_layout_test.cpp", "failure_points_test.cpp",
                 "add_mode_test.cpp"):
        path = test_source(tests, test)
        if not os.path.exists(path):
            continue
        literals = [lit for lit in c_literals(path) if len(lit) >= 5]
        for lit in literals:
            mm, dd = lit[1:3], lit[3:5]
            month = int(mm) if mm.isdigit() and 1 <= int(mm) <= 12 else 3
            day = int(dd) if dd.isdigit() and 1 <= int(dd) <= calendar.monthrange(1996, month)[1] else 5
            seeds["occasions"].append(occasion_seed(1996, month, day, lit, lit[:40], block=3))
        joined = b"\r\n".join(literals)
        seeds["occasions"].append(occasion_seed(1996, 3, 5, joined, joined[::-1], block=17))
    # Failing calls, absent files and a line beyond the length limit.
    mar = b"B03051985 Ann\r\nB0305    Cand friends\r\nS0305    7Saturday\r\n"
    for fail_call in (1, 2, 4, 6, 9, 12):
        for text in range(5):
            seeds["occasions"].append(occasion_seed(1996, 3, 5, mar, b"S0305     Club\r\n",
                                                    flags=text << 2, fail_call=fail_call))
    seeds["occasions"].append(occasion_seed(1996, 3, 5, mar, b"", flags=1))
    seeds["occasions"].append(occasion_seed(1996, 3, 5, mar, b"", flags=2))
    seeds["occasions"].append(occasion_seed(1996, 3, 5, b"x" * 200, b"", flags=32, repeat=200))

    # The occasions seeds' files for the line-cutting target: the head's
    # month and day, and the month file then local.dat as one file.
    for seed in seeds["occasions"]:
        month, day, block = seed[2], seed[3], seed[4]
        seeds["line_cutting"].append(bytes([month, day + 31 * (day % 7), block]) + seed[10:])

    # Piped entries and the local.dat they are added to.
    local_files = [b"", crlf_join(b"B0101     Old"), b"B0101     Old", crlf_join(b"B0101     Old") + b"\x1a",
                   crlf_join(b"B0101     Old") + b"\x1a" * 1009, b"\x1a" + crlf_join(b"B0101 " + b"o" * 200),
                   crlf_join(b"B0101     a") + b"\x1a" + crlf_join(b"S0305     ghost"), b"old\r"]
    entries = [b"B0305     Ann\n", b"B0305\tAnn\tx\r\n", b"B1223     Ann\x1a\n",
               b"a\x1b[2Jb\x00c\x7f\n", b"x" * 300 + b"\nz", b"y" * 250 + b"\tz\n", b"no line end"]
    for n, entry in enumerate(entries):
        for local in local_files:
            seeds["entry_rules"].append(struct.pack("<BH", n * 37 % 256, len(entry)) + entry + local)
    for lit in c_literals(test_source(tests, "piped_entry_test.cpp")):
        seeds["entry_rules"].append(struct.pack("<BH", 2, len(lit)) + lit + lit)

    # Bulletin text for the forms of colour codes: the examples' lines and the
    # forms' tests' literals, each after a block size.
    for number, name in enumerate(MONTHS, 1):
        with open(os.path.join(examples, name + ".dat"), "rb") as f:
            seeds["code_forms"].append(bytes([number * 19 % 256]) + f.read()[:2000])
    for test in ("code_forms_test.cpp", "code_readers_test.cpp", "colour_codes_test.cpp"):
        path = test_source(tests, test)
        if os.path.exists(path):
            for n, lit in enumerate(c_literals(path)):
                seeds["code_forms"].append(bytes([(0, 2, 5, 255)[n % 4]]) + lit)

    # Argument lists, each argument ended by 00h.
    argument_lists = [
        ["today.txt", "runbbs"], ["--date=1996-03-05", "today.txt", "door", "/n"], ["ADD"],
        ["add"], ["Add", "x"], ["  add"], ["--help"], ["--version"], ["--", "--date=x", "y"],
        ["--date=0000-01-01", "out"], ["--date=2024-02-29", "out", "a  b "], ["--date=9999-12-31"],
        ["--date=1900-02-29", "o"], ["--bogus"], ["C:x", "y"], ["a*b?c", "d"], ["out\tx", "cmd"],
        ["/srv/bbs/Today.TXT", "RUNBBS", "/N"], ["   "], [],
    ]
    for args in argument_lists:
        seeds["command_tail"].append(b"\0".join(a.encode() for a in args))
    for lit in c_literals(test_source(tests, "command_tail_test.cpp")):
        seeds["command_tail"].append(lit)
        seeds["command_tail"].append(b"--date=1996-03-05\0" + lit)

    # Terminal bytes: every literal of the key decoder's and the editor's
    # tests, after some typed text, at a few widths, a lone Esc with its pause.
    pause = b"\xff\x64"
    for test in ("key_decoder_test.cpp", "line_editor_test.cpp", "line_display_test.cpp"):
        path = test_source(tests, test)
        if not os.path.exists(path):
            continue
        for n, lit in enumerate(c_literals(path)):
            lit = lit.replace(b"\xff", b"\xff\xff")
            seeds["keys"].append(bytes([(9, 79, 0, 254)[n % 4]]) + b"B0305 Ann" + lit + pause + b"\r")
    seeds["keys"].append(b"\x4f" + b"x" * 300 + b"\x1b" + pause + b"\x1b[2~abc\x1b[1;5D\t\x03")
    seeds["keys"].append(b"\x09" + b"word " * 30 + b"\x1b[H\x1b[1;5C\x1b[1;5F\x1b[3~\x7f\r")

    for target, inputs in seeds.items():
        folder = os.path.join(out, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for data in inputs:
            name = hashlib.sha1(data).hexdigest()
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
