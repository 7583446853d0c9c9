"""Terminals that cannot move their cursor (TERM=dumb, TERM unset) end to
end: not one escape sequence reaches them, the reports are plain lines, and
ADD echoes the line as it is typed, Backspace erasing with BS blank BS."""

import time
import unittest

import screen
from screen import crlf
from test_add_mode import CONFIRMATION, HELP, HIT_ANY_KEY

PLAIN_TERMINALS = [("TERM=dumb", {"TERM": "dumb"}), ("TERM unset", {"TERM": None})]
DATE = "--date=2024-03-05"
USAGE = "Anniverscope Usage:  ANSCBBS <pathname of output file> <BBS command>"


class PlainTerminalTest(unittest.TestCase):

    def assert_no_escape(self, term):
        self.assertNotIn(b"\x1b", bytes(term.raw), term.dump())

    def start_add(self, folder, env):
        term = screen.terminal(self, ["ADD"], cwd=folder.path, env=env)
        term.wait_for(HELP[-1])
        term.settle()
        term.wait_for_key_wait()
        return term

    def test_add_echoes_the_line_and_appends_it(self):
        for label, env in PLAIN_TERMINALS:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                term = self.start_add(folder, env)
                self.assertEqual(term.rows()[:22], HELP)
                before = len(term.raw)
                term.type_keys(*"B0305     Anx", "backspace", "n")
                term.settle()
                self.assertEqual(bytes(term.raw[before:]), b"B0305     Anx\b \bn")
                self.assertEqual(term.row(23), "B0305     Ann")
                term.type_keys("enter")
                term.wait_for(CONFIRMATION)
                self.assertEqual(term.wait_exit(), 0)
                row, _ = term.find(CONFIRMATION)
                self.assertEqual(term.rows()[row - 4:row - 1], ["B0305     Ann", "", ""])
                self.assertEqual(folder.read("local.dat"), b"B0305     Ann\r\n")
                self.assert_no_escape(term)

    def test_add_refuses_the_keys_that_would_move_the_cursor(self):
        moving = ["left", "right", "home", "end", "del", "ins", "ctrl-left", "ctrl-right",
                  "ctrl-end", "esc", "up"]
        for label, env in PLAIN_TERMINALS:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                term = self.start_add(folder, env)
                term.type_keys(*"S01", *moving, "tab", "x")
                term.settle()
                self.assertEqual(term.raw.count(b"\x07"), len(moving))
                # Tab fills with blanks up to column 9, echoed as typed.
                self.assertEqual(term.row(23), "S01     x")
                term.type_keys("enter")
                term.wait_for(CONFIRMATION)
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(folder.read("local.dat"), b"S01     x\r\n")
                self.assert_no_escape(term)

    def test_ctrl_c_shows_break_after_the_typed_text(self):
        for label, env in PLAIN_TERMINALS:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                term = self.start_add(folder, env)
                term.type_keys(*"B03", "ctrl-c")
                term.wait_for(HIT_ANY_KEY)
                term.settle()
                self.assertEqual(term.row(23), "B03*Break*")
                time.sleep(0.5)
                term.wait_for_key_wait()
                term.send("x")
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(folder.listing(), [])
                self.assert_no_escape(term)

    def test_data_file_report_is_plain_lines(self):
        for label, env in PLAIN_TERMINALS:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                term = screen.terminal(self, [DATE, "today.txt", "runbbs"], cwd=folder.path,
                                       env=env)
                term.wait_for("Press any key...")
                term.settle()
                # Without cursor movement the prompt follows the empty line.
                self.assertEqual(term.rows()[:4],
                                 ["Data file: Mar.dat missing.", "", "Press any key...", ""])
                self.assertTrue(term.alive(), "the report waits for a key")
                term.wait_for_key_wait()
                term.send("x")
                self.assertEqual(term.wait_exit(), 1)
                self.assert_no_escape(term)

    def test_show_and_usage_write_no_escape(self):
        for label, env in PLAIN_TERMINALS:
            with self.subTest(label):
                folder = screen.TempFolder(self)
                folder.write("today.txt", crlf("@X1EYellow on blue", "@X0Bplain"))
                term = screen.terminal(self, ["--show", "today.txt"], cwd=folder.path, env=env)
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(term.rows()[:2], ["Yellow on blue", "plain"])
                self.assert_no_escape(term)
                term = screen.terminal(self, [], cwd=folder.path, env=env)
                self.assertEqual(term.wait_exit(), 0)
                self.assertEqual(term.row(1), USAGE)
                self.assert_no_escape(term)


class TerminfoTest(unittest.TestCase):
    """What the terminal can do comes from its terminfo entry, not its name."""

    def test_an_entry_with_cursor_movement_and_no_colours(self):
        folder = screen.TempFolder(self)
        term = screen.terminal(self, ["ADD"], cwd=folder.path, env={"TERM": "vt100"})
        term.wait_for(HELP[-1])
        term.type_keys(*"B0305", "home", "S")
        term.settle()
        self.assertEqual(term.row(23), "S0305")
        self.assertEqual(term.cursor(), (23, 2))
        self.assertEqual(screen.sgr_sequences(bytes(term.raw)), [])
        term.type_keys("enter")
        term.wait_for(CONFIRMATION)
        self.assertEqual(term.wait_exit(), 0)

    def test_a_name_without_an_entry_is_a_plain_terminal(self):
        folder = screen.TempFolder(self)
        term = screen.terminal(self, [], cwd=folder.path, env={"TERM": "no-such-terminal-xyz"})
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(term.row(1), USAGE)
        self.assertNotIn(b"\x1b", bytes(term.raw))


if __name__ == "__main__":
    unittest.main()
