#pragma once

#include <optional>
#include <string>
#include <string_view>

// CP437, the character set of the program's files and text, and UTF-8,
// converted by the system's own converters (iconv on POSIX, code page 437 on
// Windows). Only the bytes 80h-FFh are CP437's own:
// the bytes below are ASCII's, and the control bytes among them are shown as
// the graphics the PC draws for them only where control_glyph is asked.
namespace anscbbs::cp437 {

// Whether the system converts CP437 to UTF-8 and back. Without the
// converters (a system with iconv's modules removed) append_utf8 lets the bytes
// through as they are and from_utf8 finds no character.
bool conversions_available();

// Appends to out the text with each byte 80h-FFh as its CP437 character in
// UTF-8 and every other byte as it is.
void append_utf8(std::string_view text, std::string& out);

// The CP437 byte 80h-FFh of one character encoded in UTF-8; nothing for a
// character that CP437 lacks (or has only among the bytes below 80h), or
// for bytes that are not exactly one character.
std::optional<unsigned char> from_utf8(std::string_view character);

// The character, in UTF-8, that the PC's text mode draws for a control byte
// (00h-1Fh, 7Fh): a blank for 00h, a smiling face for 01h ... a house for
// 7Fh; empty for any other byte.
std::string_view control_glyph(unsigned char byte);

}  // namespace anscbbs::cp437
