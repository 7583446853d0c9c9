#pragma once

namespace anscbbs {

// How text reaches the terminal: the program's text is CP437, the terminal's
// is the locale's on POSIX; on Windows the console's, which takes UTF-16.
enum class CharacterSet {
  bytes,  // the C or POSIX locale, or a single-byte one: every byte as it is
  utf8,   // CP437's bytes 80h-FFh shown as their characters in UTF-8, and typed UTF-8 taken back
};

// The terminal's character set, looked up at the first call and the same from
// then on. On POSIX it is the locale's (LC_ALL, LC_CTYPE, LANG), and the call
// also sets the C library's character type from the locale: a run that shows
// no text never loads the locale. On Windows a console on standard output is
// written in UTF-16, to which the program's text goes as UTF-8 (utf8), and
// output that is not a console gets the bytes as they are.
CharacterSet locale_character_set();

}  // namespace anscbbs
