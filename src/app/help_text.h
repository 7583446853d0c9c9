#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// What --help shows after the usage message.
inline constexpr std::string_view help_text =
    "\n"
    "Writes today's bulletin of birthdays and special occasions to the output\n"
    "file, ending with the BBS command, from the month file (Jan.dat ... Dec.dat)\n"
    "and local.dat in the current directory.\n"
    "\n"
    "  anscbbs [OPTIONS] OUTPUT-FILE [BBS-COMMAND...]   write today's bulletin\n"
    "  anscbbs ADD                                      add one line to local.dat\n"
    "  anscbbs --show FILE                              show a bulletin in colour\n"
    "\n"
    "Options (before the command):\n"
    "  --date=YYYY-MM-DD  write the bulletin of that day instead of today's\n"
    "  --show FILE        show FILE with its @X colour codes as colours, and\n"
    "                     write nothing (also --show=FILE)\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --                 end of options\n"
    "\n"
    "Occasion lines: LMMDD<YYYY><Z>Name or message\n"
    "  L = B (birthday) or S (special occasion), MMDD = month and day,\n"
    "  YYYY = year or four blanks, Z = blank, weekday 1 (Sunday) to 7 (Saturday),\n"
    "  or C for a continuation of the line before.\n"
    "\n"
    "Exit status: 0 success, 1 a failure was reported, 2 a bad option or a file\n"
    "that --show cannot read.\n"
    "\n"
    "NO_COLOR set and not empty: no colours. Manual: man anscbbs\n";

// What --version shows: "anscbbs (ANNIVERSCOPE) 1.41b".
std::string version_text();

}  // namespace anscbbs
