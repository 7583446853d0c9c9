#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// Which bytes a quoted text shows as \xNN besides the control bytes
// (00h-1Fh, 7Fh): none, or every byte that is not printable ASCII.
enum class HighBytes { kept, escaped };

// A name, an argument or a line's bytes as a one-line message shows them, in
// single quotes, with the control bytes (and with HighBytes::escaped every
// byte 80h-FFh) as \xNN, so that nothing in them can break the line or talk
// to the terminal.
std::string quoted(std::string_view text, HighBytes high_bytes = HighBytes::kept);

// A file or folder name as a line of a report or of standard error names it:
// as it is, so that the lines keep their usual form, unless it holds a
// control byte (a line feed, an Esc starting a sequence); then quoted().
std::string shown_name(std::string_view name);

// One byte as \xNN, in upper-case hexadecimal digits.
std::string escaped_byte(char c);

}  // namespace anscbbs
