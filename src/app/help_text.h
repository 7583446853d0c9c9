#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// What --help shows after the usage message.
inline constexpr std::string_view help_text =
    "\n"
    "Writes today's bulletin of birthdays and special occasions to the output\n"
    "file, ending with the BBS command, from the month file (Jan.dat ... Dec.dat)\n"
    "and local.dat in the current folder.\n"
    "\n"
    "  anscbbs [OPTION...] OUTPUT-FILE [BBS-COMMAND...]  write today's bulletin\n"
    "  anscbbs [OPTION...] ADD                           add one line to local.dat\n"
    "  anscbbs [OPTION...] --show FILE                   show a bulletin in colour\n"
    "  anscbbs [OPTION...] --check [FILE...]             check occasion files\n"
    "\n"
    "Options (before the other words):\n"
    "  -C, --directory=DIR  run in folder DIR, as if started there (also -C DIR)\n"
    "  --date=DATE          write the bulletin of DATE instead of today's (also\n"
    "                       --date DATE): YYYY-MM-DD, today, tomorrow, yesterday,\n"
    "                       or +N or -N days from today\n"
    "  --show FILE          show FILE with its colour codes (@X, or those of\n"
    "                       --codes) as colours, and write nothing (also\n"
    "                       --show=FILE); other options may come before FILE\n"
    "  --check [FILE...]    check the occasion files named, or else the month files\n"
    "                       and local.dat of the folder, and write nothing\n"
    "  --codes=FORM         the colour codes the bulletin is written in, --show\n"
    "                       reads and --check checks text against (also --codes\n"
    "                       FORM): at-x (the default: @X codes), ansi (ANSI\n"
    "                       escape sequences), pipe (|07 codes), ctrl-a\n"
    "                       (Synchronet's Ctrl-A codes) or none (plain text)\n"
    "  --encoding=CHARSET   the bulletin's characters, written and read by --show\n"
    "                       (also --encoding CHARSET): cp437 (the default) or utf-8\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and its licence, and exit\n"
    "  --                   end of options: the next word is the output file\n"
    "\n"
    "Occasion lines: LMMDD<YYYY><Z>Name or message\n"
    "  L = B (birthday) or S (special occasion), MMDD = month and day,\n"
    "  YYYY = year or four blanks, Z = blank, weekday 1 (Sunday) to 7 (Saturday),\n"
    "  or C for a continuation of the line before.\n"
    "\n"
    "Exit status: 0 success, 1 a failure was reported or --check found problems,\n"
    "2 a bad option or a folder that -C cannot enter or an output file that names\n"
    "an occasion file or a file that --show or --check cannot open or read.\n"
    "\n"
    "NO_COLOR set and not empty: no colours. Manual: man anscbbs (package man-db)\n"
    "Report bugs to whoever distributed this copy, with what --version shows.\n";

// The last line of an option error, after the message.
inline constexpr std::string_view try_help_line = "Try 'anscbbs --help' for more information.\n";

// What --version shows: "anscbbs (ANNIVERSCOPE) 1.41b", then the copyright
// and the licence.
std::string version_text();

}  // namespace anscbbs
