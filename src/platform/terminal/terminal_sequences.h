#pragma once

#include <string>
#include <string_view>

// Every escape sequence the program writes to a terminal, and nothing more
// (ECMA-48, as every terminal emulator and the Linux console speak it):
//
//   ESC [ 0 ; 93 ; 44 m    the console's bright yellow on blue
//   ESC [ 0 ; bg ; fg m    a PC palette colour pair, SGR 40-47/100-107 and 30-37/90-97
//   ESC [ 0 m              the terminal's own colours again
//   ESC [ 2 J  ESC [ H     clear the screen in the current colours, cursor home
//   ESC [ row ; col H      move the cursor, rows and columns from 1
//   ESC [ n A              cursor up n rows
//   ESC [ n C              cursor right n columns
//   ESC [ J                erase from the cursor to the end of the screen
//   BEL                    the bell
//
// Each colour change starts from SGR 0, so no attribute of the colour before
// (a terminal's bold for bright colours, say) carries over.
namespace anscbbs::terminal_sequence {

inline constexpr std::string_view yellow_on_blue = "\x1b[0;93;44m";
inline constexpr std::string_view reset_colours = "\x1b[0m";
inline constexpr std::string_view clear_screen = "\x1b[2J\x1b[H";
inline constexpr std::string_view erase_below = "\x1b[J";
inline constexpr std::string_view bell = "\a";

// SGR numbers, ECMA-48's own colour order (1 red, 4 blue), 0 to 7 normal and
// 8 to 15 bright.
std::string colours(int background, int foreground);
std::string move_to(int row, int column);
// Nothing for n = 0, which ECMA-48 would take as 1.
std::string cursor_up(std::size_t rows);
std::string cursor_right(std::size_t columns);

}  // namespace anscbbs::terminal_sequence
