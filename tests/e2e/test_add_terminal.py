"""ADD mode and what a terminal does to it while a line is typed: it is
resized, it hangs up, or several lines are pasted at once under an
interactive shell."""

import os
import time
import unittest

import screen
from screen import crlf
from test_add_mode import CONFIRMATION, HELP, LONG_TEXT, start_add

OLD_LOCAL = crlf("B0101     Old")


def line_rows(text, columns):
    """The rows a line of text fills on a terminal that many columns wide."""
    return [text[i:i + columns] for i in range(0, len(text), columns)] or [""]


class ResizeTest(unittest.TestCase):

    def check_line(self, term, text, columns):
        """The help screen above, the line once from row 23, nothing below,
        and the cursor behind the line's last character."""
        rows = line_rows(text, columns)
        for n, line in enumerate(HELP, 1):
            self.assertEqual(term.row(n), line[:columns].rstrip(), term.dump())
        self.assertEqual(term.rows()[22:22 + len(rows)], rows, term.dump())
        self.assertEqual(term.rows()[22 + len(rows):], [""] * (3 - len(rows)), term.dump())
        self.assertEqual(term.cursor(), (23 + len(text) // columns, len(text) % columns + 1))

    def test_line_redrawn_once_in_place_for_the_new_width(self):
        cases = [
            ("narrower: one row becomes two", 60, 40),
            ("wider: two rows become one", 100, 120),
            ("much narrower: one row becomes three", 70, 30),
            ("wider: just over one row becomes one", 90, 100),
        ]
        for label, length, columns in cases:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                folder.write("local.dat", OLD_LOCAL)
                term = start_add(self, folder)
                text = LONG_TEXT[:length]
                term.send(text)
                term.wait_for(line_rows(text, screen.COLUMNS)[-1])
                term.settle()

                # The emulator first, so that the redraw is read at the new size.
                term.screen.resize(screen.ROWS, columns)
                term.child.setwinsize(screen.ROWS, columns)
                # The last row of the line at the new width stands nowhere on
                # the screen until the program has drawn the line again.
                term.wait_for(line_rows(text, columns)[-1])
                term.settle()
                self.check_line(term, text, columns)

                # Typing goes on at the new width, one copy of the line still.
                term.type_keys(*"XYZ")
                longer = text + "XYZ"
                term.wait_for(line_rows(longer, columns)[-1])
                term.settle()
                self.check_line(term, longer, columns)

                term.type_keys("enter")
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(folder.read("local.dat"), OLD_LOCAL + crlf(longer))
                self.assertIsNotNone(term.find(CONFIRMATION[:columns]), term.dump())


def bytes_read(pid):
    """What the process has read so far, in bytes, by read calls of any kind."""
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    raise AssertionError("no rchar in /proc/PID/io")


class HangupTest(unittest.TestCase):

    def test_hangup_mid_line_adds_nothing(self):
        # SIGHUP ignored, as under nohup: the program sees the hangup only as
        # the end of its input, and must not take it for Enter.
        cases = [("output on the terminal", ""), ("output to a log, as nohup does", "> add.log")]
        for label, redirection in cases:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                folder.write("local.dat", OLD_LOCAL)
                term = screen.shell(self, f"trap '' HUP; exec {screen.SHELL_COMMAND} add "
                                    f"{redirection}", cwd=folder.path)
                if redirection:
                    deadline = time.monotonic() + screen.DEFAULT_TIMEOUT
                    while not os.path.exists(os.path.join(folder.path, "add.log")) or \
                            HELP[-1].encode() not in folder.read("add.log"):
                        self.assertLess(time.monotonic(), deadline, "no help screen in the log")
                        term.pump(0.02)
                else:
                    term.wait_for(HELP[-1])
                term.settle()
                term.wait_for_key_wait()

                before = bytes_read(term.child.pid)
                typed = "B0305     An"
                term.send(typed)
                # The half line has been read by the program (and on the
                # terminal drawn) before the terminal goes away.
                deadline = time.monotonic() + screen.DEFAULT_TIMEOUT
                while bytes_read(term.child.pid) < before + len(typed):
                    self.assertLess(time.monotonic(), deadline, "the keys were never read")
                    term.pump(0.02)
                if not redirection:
                    term.wait_for(typed)

                term.child.ptyproc.fileobj.close()  # the hangup
                deadline = time.monotonic() + screen.DEFAULT_TIMEOUT
                while term.child.isalive():
                    self.assertLess(time.monotonic(), deadline, "the program did not end")
                    time.sleep(0.02)
                self.assertIsNone(term.child.signalstatus, "not killed: SIGHUP is ignored")
                self.assertEqual(term.child.exitstatus, 1)
                self.assertEqual(folder.read("local.dat"), OLD_LOCAL)
                if redirection:
                    log = folder.read("add.log")
                    self.assertTrue(log.endswith(b"\n*Break*\n"), log[-40:])
                    self.assertNotIn(CONFIRMATION.encode(), log)


class PasteTest(unittest.TestCase):

    def test_lines_pasted_after_the_first_never_reach_the_shell(self):
        folder = screen.TempFolder(self)
        folder.write("local.dat", OLD_LOCAL)
        # An interactive bash, as the sysop has it; its prompt marks each
        # command's end.
        term = screen.terminal(self, ["--norc", "--noprofile", "-i"], cwd=folder.path,
                               program="/bin/bash")
        term.send("PS1='READY> '\r")
        term.wait_for("READY>")
        term.send(f'{screen.SHELL_COMMAND} add\r')
        term.wait_for(HELP[-1])
        term.settle()
        term.wait_for_key_wait()
        # One write, as a terminal delivers a paste: every line is in the
        # terminal's input before the program has taken the first.
        term.send("B0305     Ann\rtouch pasted-two\rtouch pasted-three\r")
        term.wait_for(CONFIRMATION)
        term.wait_for("READY>")
        term.send('echo "RC=$?"; ls\r')
        term.wait_for("RC=0")
        term.wait_for("READY>", timeout=2)
        term.settle()
        term.send("exit\r")
        term.wait_exit()
        self.assertEqual(folder.listing(), ["local.dat"], term.dump())
        self.assertEqual(folder.read("local.dat"), OLD_LOCAL + crlf("B0305     Ann"))
        self.assertNotIn(b"touch", bytes(term.raw), "the pasted lines reached the shell")


if __name__ == "__main__":
    unittest.main()
