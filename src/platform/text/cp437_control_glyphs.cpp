#include "platform/text/cp437.h"

namespace anscbbs::cp437 {

std::string_view control_glyph(unsigned char byte) {
  // The glyphs of the PC's character generator for 00h-1Fh, as IBM's code
  // page 437 chart draws them.
  static constexpr std::string_view glyphs[32] = {
      " ",      "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", "\u2022",
      "\u25D8", "\u25CB", "\u25D9", "\u2642", "\u2640", "\u266A", "\u266B", "\u263C",
      "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
      "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
  };
  if (byte < 0x20) return glyphs[byte];
  if (byte == 0x7F) return "\u2302";
  return {};
}

}  // namespace anscbbs::cp437
