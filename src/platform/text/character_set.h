#pragma once

namespace anscbbs {

// How text reaches the terminal: the program's text is CP437, the terminal's
// is the locale's.
enum class CharacterSet {
  bytes,  // the C or POSIX locale, or a single-byte one: every byte as it is
  utf8,   // CP437's bytes 80h-FFh shown as their characters in UTF-8, and typed UTF-8 taken back
};

// The terminal's character set, which is the locale's (LC_ALL, LC_CTYPE,
// LANG): looked up at the first call, which also sets the C library's
// character type from the locale, and the same from then on. A run that shows
// no text never loads the locale.
CharacterSet locale_character_set();

}  // namespace anscbbs
