"""Helpers for the end-to-end tests: the built program in a pseudo-terminal
watched through a terminal emulator, and the program with plain pipes.

The binary is taken from $ANSCBBS (set by ctest), falling back to the build
folder of a manual build; the example folder from $ANSCBBS_EXAMPLES. In a
cross build ctest names the emulator that runs the target's programs in
$ANSCBBS_EMULATOR, and every run of the program goes through it (COMMAND).
The Windows edition (anscbbs.exe, built with mingw-w64) runs under wine
that way; the tests then know they run a Windows program (WINDOWS).
"""

import errno
import os
import platform
import re
import shlex
import shutil
import subprocess
import sys
import termios
import tempfile
import time
import unittest

import pexpect
import pyte

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wine_prefix  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BINARY = os.path.abspath(
    os.environ.get("ANSCBBS") or os.path.join(HERE, "..", "..", "build-e2e", "anscbbs"))
# The emulator of a cross build, as words (qemu's user-mode emulation, such
# as "/usr/bin/qemu-arm"); empty when the program is this machine's own.
EMULATOR = shlex.split(os.environ.get("ANSCBBS_EMULATOR", ""))
# The command that runs the program, and the same as a shell's words.
COMMAND = [*EMULATOR, BINARY]
SHELL_COMMAND = shlex.join(COMMAND)
# The file /proc/PID/exe names for the running program: the emulator's, under
# one.
EXECUTABLE = os.path.realpath(COMMAND[0])
EXAMPLES = os.path.abspath(
    os.environ.get("ANSCBBS_EXAMPLES") or os.path.join(HERE, "..", "..", "examples"))
# Whether the program is the Windows edition, run under wine.
WINDOWS = BINARY.lower().endswith(".exe")
# The banner's notice of the edition.
EDITION = "Windows edition" if WINDOWS else "Linux edition"

ROWS = 25
COLUMNS = 80

# How the console colours look through pyte: SGR 93 (bright yellow) is
# reported as fg "brown" with bold set (pyte names the aixterm bright colours
# after the normal ones and marks them bold), SGR 44 as bg "blue".
YELLOW = "brown"
BLUE = "blue"

# Keys as an xterm sends them.
KEY = {
    "up": "\x1b[A",
    "down": "\x1b[B",
    "right": "\x1b[C",
    "left": "\x1b[D",
    "home": "\x1b[H",
    "end": "\x1b[F",
    "ins": "\x1b[2~",
    "del": "\x1b[3~",
    "ctrl-left": "\x1b[1;5D",
    "ctrl-right": "\x1b[1;5C",
    "ctrl-end": "\x1b[1;5F",
    "f5": "\x1b[15~",
    "f1": "\x1bOP",
    "backspace": "\x7f",
    "tab": "\t",
    "enter": "\r",
    "esc": "\x1b",
    "ctrl-c": "\x03",
}

# How long a wait for something the program must show may take: long, since
# the tests run side by side, sanitized, on as few as two cores; a wait that
# succeeds ends as soon as it sees what it waits for.
DEFAULT_TIMEOUT = 20.0

# The numbers /proc/PID/syscall gives the system calls the tests look for,
# by machine: each processor family numbers them its own way. AArch64 has
# no poll or select of its own (glibc uses ppoll and pselect6); 32-bit ARM
# built with a 64-bit time_t waits in the _time64 forms, and its select is
# the kernel's _newselect.
SYSTEM_CALL_NUMBERS = {
    "x86_64": {"read": "0", "write": "1", "poll": "7", "select": "23", "pselect6": "270",
               "ppoll": "271"},
    "aarch64": {"read": "63", "write": "64", "pselect6": "72", "ppoll": "73"},
    "armv7l": {"read": "3", "write": "4", "select": "142", "poll": "168", "pselect6": "335",
               "ppoll": "336", "pselect6_time64": "413", "ppoll_time64": "414"},
}
# This machine's: under an emulator too, since the process /proc/PID/syscall
# describes is then the emulator's, which makes the emulated program's
# reads, writes and waits as its own calls, by this machine's numbers.
_SYSTEM_CALL_NUMBERS = SYSTEM_CALL_NUMBERS.get(platform.machine(), {})

# The number of write(2), None on a machine the table above does not know.
WRITE = _SYSTEM_CALL_NUMBERS.get("write")
KNOWS_WRITE = "knows the number of write(2) on x86-64, AArch64 and 32-bit ARM only"

# The system calls a program sits in while it waits for input.
_INPUT_WAITS = {number for name, number in _SYSTEM_CALL_NUMBERS.items() if name != "write"}

_CSI = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]")
_STTY_LINE = re.compile(rb"(?m)^([0-9a-f]+(?::[0-9a-f]+){20,})\r?$")


def skip_under_emulator(reason, test_case=None):
    """Under an emulator, skips what only the emulator makes fail, saying
    why: as a decorator, the test or class; given test_case, the case of it
    running now (in its subTest). Nowhere else does it skip anything."""
    why = f"under {os.path.basename(EMULATOR[0])}: {reason}" if EMULATOR else ""
    if test_case is None:
        return unittest.skipIf(EMULATOR, why)
    if EMULATOR:
        test_case.skipTest(why)
    return None


# Why a test of the characters a pipe carries under a UTF-8 locale does not
# apply to the Windows edition.
LOCALE_CHARACTERS = ("the characters of a pipe follow the locale on Linux; on Windows the "
                     "console decides, and a pipe carries CP437's bytes")


def skip_on_windows(reason, test_case=None):
    """For the Windows edition, skips what needs what only POSIX has (a
    pseudo-terminal, signals, another account, preloaded libraries, /proc,
    FIFOs, POSIX locks, chmod's refusals, Linux's own files), saying why: as
    a decorator, the test or class; given test_case, the case of it running
    now (in its subTest). Nowhere else does it skip anything."""
    why = f"on Windows: {reason}" if WINDOWS else ""
    if test_case is None:
        return unittest.skipIf(WINDOWS, why)
    if WINDOWS:
        test_case.skipTest(why)
    return None


# The reason texts the system gives for an error (the words after
# "anscbbs: NAME: " in a failure's report), keyed by the error's POSIX name.
# On Linux they are strerror's; for the Windows edition they are the texts
# of the Windows error wine reports for it, in wine's own words (its
# FormatMessage), which a real Windows words its own way.
_WINE_REASONS = {
    "ENOENT": "File not found",
    # A path whose folder is missing, which Linux finds as missing as a
    # file; Windows tells it apart (ERROR_PATH_NOT_FOUND).
    "ENOENT:folder": "Path not found",
    # A name with a control character, which Linux finds missing and
    # Windows refuses (ERROR_INVALID_NAME).
    "ENOENT:control character": "Invalid name",
    # A file where a folder is named (ERROR_DIRECTORY).
    "ENOTDIR": "Directory name invalid",
    "EACCES": "Access denied",
    "ENOSPC": "Disk full",
    "EISDIR": "Access denied",
    "EPIPE": "Pipe not connected",
}


def reason(error):
    """The system's reason text for the error named (e.g. "ENOENT", or
    "ENOENT:folder" where Windows tells a case apart)."""
    if WINDOWS:
        return _WINE_REASONS[error]
    return os.strerror(getattr(errno, error.split(":")[0]))


def program_path(path):
    """A path as the program names it: a Linux path as is, and for the
    Windows edition under wine as a Windows path on drive Z:."""
    return wine_prefix.windows_path(path) if WINDOWS else path


def crlf(*lines):
    """Lines joined into file bytes, each ended by CR LF."""
    return b"".join((line.encode("latin-1") if isinstance(line, str) else line) + b"\r\n"
                    for line in lines)


def lines_of(data):
    """The lines of a file of whole CR LF lines; fails on anything else."""
    assert data.endswith(b"\r\n"), data[-80:]
    lines = data[:-2].split(b"\r\n")
    for line in lines:
        assert b"\r" not in line and b"\n" not in line, line
    return lines


def bulletin_header(date_line):
    """The 7 header lines of a bulletin whose date line ends in date_line
    (e.g. "Tuesday Mar 05, 2024"). The banner notice after the version is
    this program's own wording, "Linux edition" (on Windows, "Windows
    edition")."""
    return [
        "@X0E" + " " * 13 + "ANNIVERSCOPE ver. 1.41b" + " " * 3 + EDITION,
        "@X09" + " " * 29 + "Tolvane Software",
        " ",
        "@X04 " + "_" * 78,
        "@X0A" + " " * 27 + date_line,
        "@X04 " + "=" * 78,
        "@X0B ",
    ]


def placed_pieces(pieces, columns=COLUMNS):
    """The rows that pieces of text fill when written from column 1 of a
    terminal `columns` wide: a piece that does not fit in the rest of a row
    starts on the next one unless its row is empty; a piece longer than a row
    runs on as the terminal wraps it."""
    rows = [""]
    for piece in pieces:
        if rows[-1] and len(rows[-1]) + len(piece) > columns:
            rows.append("")
        for ch in piece:
            if len(rows[-1]) == columns:
                rows.append("")
            rows[-1] += ch
    return rows


def preload_variables(library):
    """The variables that preload library into the program, added to the
    environment of the command that runs it."""
    if EMULATOR:
        # The library is built for the target: qemu hands the variables of
        # QEMU_SET_ENV to the emulated program alone, where an LD_PRELOAD of
        # its own would reach qemu's dynamic loader too.
        return {"QEMU_SET_ENV": f"LD_PRELOAD={library}"}
    # A sanitized program wants its runtime first among the libraries.
    asan = os.environ.get("ASAN_OPTIONS")
    return {"LD_PRELOAD": library,
            "ASAN_OPTIONS": (asan + ":" if asan else "") + "verify_asan_link_order=0"}


def preloaded(library):
    """The environment of a program with library preloaded."""
    env = dict(os.environ)
    env.update(preload_variables(library))
    return env


def child_processes(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            if parent == pid:
                found.append(int(entry))
    return found


def system_call(pid):
    """The fields of /proc/PID/syscall: the number of the system call the
    process sits in and its arguments ("running" when in none); None when
    the process is gone."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return f.read().split()
    except OSError:
        return None


def write_file(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read_file(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def strip_control_sequences(data):
    """The bytes with every CSI sequence taken out."""
    return _CSI.sub(b"", data)


def sgr_sequences(data):
    """The parameter strings of every SGR sequence in the bytes."""
    return [m.group(0)[2:-1] for m in _CSI.finditer(data) if m.group(0).endswith(b"m")]


def stty_lines(data):
    """Every `stty -g` output line found in the bytes, in order."""
    return [m.group(1).decode() for m in _STTY_LINE.finditer(data)]


class TempFolder:
    """A fresh temporary working folder, removed at cleanup."""

    def __init__(self, test_case):
        self._dir = tempfile.TemporaryDirectory(prefix="anscbbs-e2e-")
        test_case.addCleanup(self._dir.cleanup)
        self.path = self._dir.name

    def write(self, name, data):
        write_file(self.path, name, data)

    def read(self, name):
        return read_file(self.path, name)

    def listing(self):
        return sorted(os.listdir(self.path))


def command_for_any_account(test_case):
    """The command that runs a copy of the program that every account can
    run, for a test that runs it as another one: the build folder may lie
    where only its owner can go (a checkout under /root, mode 0700). The
    copy is removed at cleanup."""
    folder = TempFolder(test_case)
    os.chmod(folder.path, 0o755)
    copy = os.path.join(folder.path, os.path.basename(BINARY))
    shutil.copy(BINARY, copy)
    os.chmod(copy, 0o755)
    return [*EMULATOR, copy]


class _BceScreen(pyte.Screen):
    """pyte's screen with xterm's background colour erase: clearing the screen
    and scrolling fill every cell with the current colours. pyte itself only
    recolours the cells that have been written to, so a cleared, never written
    screen would not show its background."""

    def erase_in_display(self, how=0, private=False):
        super().erase_in_display(how)
        if how in (2, 3):
            rows = range(self.lines)
        elif how == 0:
            rows = range(self.cursor.y + 1, self.lines)
        else:
            rows = range(self.cursor.y)
        for y in rows:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = self.cursor.attrs

    def index(self):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        scrolls = self.cursor.y == bottom
        super().index()
        if scrolls:
            line = self.buffer[bottom]
            for x in range(self.columns):
                line[x] = self.cursor.attrs


class Terminal:
    """The program (or a shell command) running in a 25x80 pseudo-terminal,
    its output fed to a terminal emulator.

    Rows and columns are counted from 1."""

    def __init__(self, args=(), cwd=None, no_color=None, program=None,
                 rows=ROWS, columns=COLUMNS, env=None):
        """env: further variables for the program, a value of None removing
        one (env={"TERM": None} runs it with TERM unset)."""
        overrides = env or {}
        env = dict(os.environ)
        for name in ("NO_COLOR", "COLUMNS", "LINES"):
            env.pop(name, None)
        env["TERM"] = "xterm"
        if no_color is not None:
            env["NO_COLOR"] = no_color
        for name, value in overrides.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        if WINDOWS:
            # Wine's console draws its own buffer onto the pseudo-terminal:
            # what a test sees there is wine's screen, not the program's bytes.
            raise unittest.SkipTest("on Windows: needs a pseudo-terminal, which wine's console "
                                    "redraws as its own screen")
        self.raw = bytearray()
        self.screen = _BceScreen(columns, rows)
        self._stream = pyte.ByteStream(self.screen)
        self._eof = False
        command = [program] if program else COMMAND
        self.child = pexpect.spawn(command[0], [*command[1:], *args], cwd=cwd, env=env,
                                   dimensions=(rows, columns))
        # The tests wait for what they need to see; pexpect's own pauses
        # before each send and after closing only slow them down.
        self.child.delaybeforesend = None
        self.child.ptyproc.delayafterclose = 0

    @classmethod
    def shell(cls, script, cwd=None, **kwargs):
        """A bash script in the terminal, which runs the program as
        SHELL_COMMAND."""
        return cls(["--norc", "--noprofile", "-c", script], cwd=cwd,
                   program="/bin/bash", **kwargs)

    # Reading the pty.

    def _feed(self, data):
        self.raw += data
        self._stream.feed(data)

    def pump(self, timeout=0.0):
        """Read what the pty offers within the timeout; False at its end."""
        if self._eof:
            return False
        try:
            data = self.child.read_nonblocking(65536, timeout=timeout)
        except pexpect.TIMEOUT:
            return True
        except pexpect.EOF:
            self._eof = True
            return False
        self._feed(data)
        return True

    def _poll(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            if condition():
                return
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self.pump(min(0.05, remaining)):
                if condition():
                    return
                if self._eof and remaining > 0:
                    raise AssertionError(f"program ended before {what}\n{self.dump()}")
                if remaining <= 0:
                    raise AssertionError(f"timed out waiting for {what}\n{self.dump()}")

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT):
        """Wait until the text stands somewhere on the screen; its (row, column)."""
        self._poll(lambda: self.find(text) is not None, timeout, repr(text))
        return self.find(text)

    def wait_for_raw(self, data, timeout=DEFAULT_TIMEOUT, count=1):
        """Wait until the bytes have been received count times in all."""
        self._poll(lambda: self.raw.count(data) >= count, timeout, f"{data!r} x{count}")

    def settle(self, quiet=0.1, timeout=DEFAULT_TIMEOUT):
        """Read until the program has been silent for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            before = len(self.raw)
            if not self.pump(quiet):
                return
            if len(self.raw) == before:
                return

    def _waiting_for_input(self):
        """Whether the pty's first process or one of its descendants sits in
        a wait for input."""
        todo = [self.child.pid]
        while todo:
            pid = todo.pop()
            fields = system_call(pid)
            if fields and fields[0] in _INPUT_WAITS:
                return True
            todo.extend(child_processes(pid))
        return False

    def wait_for_key_wait(self, timeout=DEFAULT_TIMEOUT):
        """Wait until the terminal is raw and a process on it sits waiting for
        input: past any pause and dropped typeahead before a wait for a key,
        so that a key sent now is the one the program reads, and unechoed."""
        def waiting():
            lflag = termios.tcgetattr(self.child.child_fd)[3]
            return not lflag & (termios.ICANON | termios.ECHO) and self._waiting_for_input()
        self._poll(waiting, timeout, "the wait for a key")

    # The screen.

    def row(self, n):
        """The text of row n, trailing blanks removed."""
        return self.screen.display[n - 1].rstrip()

    def row_full(self, n):
        """The text of row n, all 80 columns."""
        return self.screen.display[n - 1]

    def rows(self):
        return [self.row(n) for n in range(1, self.screen.lines + 1)]

    def find(self, text):
        for n, line in enumerate(self.screen.display, 1):
            col = line.find(text)
            if col >= 0:
                return n, col + 1
        return None

    def cell(self, row, column):
        return self.screen.buffer[row - 1][column - 1]

    def colours(self, row, column):
        """(fg, bg, bold) of one cell."""
        c = self.cell(row, column)
        return c.fg, c.bg, c.bold

    def is_yellow_on_blue(self, row, column):
        return self.colours(row, column) == (YELLOW, BLUE, True)

    def cursor(self):
        """(row, column) of the cursor."""
        return self.screen.cursor.y + 1, self.screen.cursor.x + 1

    def dump(self):
        lines = [f"{n:2d}|{line}|" for n, line in enumerate(self.screen.display, 1)]
        return ("screen:\n" + "\n".join(lines) + f"\ncursor {self.cursor()}"
                + f"\nraw tail {bytes(self.raw[-300:])!r}")

    # Keys and the end.

    def send(self, keys):
        self.child.send(keys.encode("latin-1") if isinstance(keys, str) else keys)

    def type_keys(self, *keys, gap=0.02):
        """Send each key in its own write, as a typist would; a lone Esc is
        followed by a longer pause so that it is not taken for a sequence."""
        for key in keys:
            self.send(KEY.get(key, key))
            time.sleep(0.25 if KEY.get(key, key) == "\x1b" else gap)

    def alive(self):
        return self.child.isalive()

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Read to the end of output and return the exit status."""
        deadline = time.monotonic() + timeout
        while self.pump(max(0.0, min(0.1, deadline - time.monotonic()))):
            if time.monotonic() >= deadline:
                self.child.terminate(force=True)
                raise AssertionError(f"program did not end\n{self.dump()}")
        self.child.wait()
        self.child.close()
        if self.child.signalstatus is not None:
            raise AssertionError(f"program killed by signal {self.child.signalstatus}")
        return self.child.exitstatus

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)
        self.child.close()


def settle_all(terminals, quiet=0.1, timeout=DEFAULT_TIMEOUT):
    """Read from all the terminals until none has written for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last_change = time.monotonic()
    while time.monotonic() < deadline and time.monotonic() - last_change < quiet:
        changed = False
        for t in terminals:
            before = len(t.raw)
            t.pump(0)
            changed |= len(t.raw) != before
        if changed:
            last_change = time.monotonic()
        time.sleep(0.01)


def type_keys_in_parallel(terminals_and_keys, gap=0.02):
    """Type each terminal's keys, the n-th key of every terminal at once,
    with the pauses of Terminal.type_keys."""
    longest = max(len(keys) for _, keys in terminals_and_keys)
    for n in range(longest):
        lone_esc = False
        for t, keys in terminals_and_keys:
            if n < len(keys):
                key = KEY.get(keys[n], keys[n])
                t.send(key)
                lone_esc |= key == "\x1b"
        settle_all([t for t, _ in terminals_and_keys], quiet=0)
        time.sleep(0.25 if lone_esc else gap)


def terminal(test_case, *args, **kwargs):
    """A Terminal that the test's cleanup stops if it is still running."""
    t = Terminal(*args, **kwargs)
    test_case.addCleanup(t.close)
    return t


def shell(test_case, script, **kwargs):
    t = Terminal.shell(script, **kwargs)
    test_case.addCleanup(t.close)
    return t


# Shell command, run in the terminal after the program has ended, that prints
# what is left unread in the terminal's input queue (see leftover_probe.py).
LEFTOVER_PROBE = "/usr/bin/python3 " + shlex.quote(os.path.join(HERE, "leftover_probe.py"))

_LEFTOVER = re.compile(rb"LEFTOVER<([0-9a-f]*)>")


def leftover(raw):
    """The bytes the probe found unread, or None when it did not report."""
    m = _LEFTOVER.search(raw)
    return bytes.fromhex(m.group(1).decode()) if m else None


def run_piped(args, cwd, stdin=b"", timeout=DEFAULT_TIMEOUT, env=None):
    """The program with stdin and stdout not terminals. stdin: bytes to feed
    (then end of input), or a file object such as open(os.devnull)."""
    full_env = dict(os.environ)
    full_env.pop("NO_COLOR", None)
    full_env["TERM"] = "xterm"
    if env:
        full_env.update(env)
    kwargs = {}
    if isinstance(stdin, (bytes, bytearray)):
        kwargs["input"] = bytes(stdin)
    else:
        kwargs["stdin"] = stdin
    return subprocess.run([*COMMAND, *args], cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout, env=full_env, **kwargs)
