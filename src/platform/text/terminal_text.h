#pragma once

#include <string>
#include <string_view>

#include "platform/text/character_set.h"
#include "platform/text/quoting.h"

namespace anscbbs {

// The program's text (CP437, with ASCII escape sequences among it) as it is
// written to a terminal of the given character set.
std::string terminal_text(std::string_view text, CharacterSet characters);

// The same, appended to out: a caller that writes block after block keeps one
// buffer for them all.
void append_terminal_text(std::string_view text, CharacterSet characters, std::string& out);

// Appends how a terminal of the given character set shows a control byte of
// a file (00h-1Fh, 7Fh) as text, never as a control: the character the PC
// draws for it in UTF-8 (cp437::control_glyph), nothing in any other, which
// has no character for it.
void append_control_byte_as_text(unsigned char byte, CharacterSet characters, std::string& out);

// How a message for a terminal of the given character set quotes a text's
// bytes 80h-FFh: kept where terminal_text shows them as CP437's characters
// (UTF-8), as \xNN where they would reach the terminal as they are.
HighBytes quoted_high_bytes(CharacterSet characters);

}  // namespace anscbbs
