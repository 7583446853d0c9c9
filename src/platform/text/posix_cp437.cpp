#include <algorithm>

#include "platform/text/cp437.h"
#include "platform/text/posix_iconv_conversion.h"

namespace anscbbs::cp437 {

namespace {

constexpr unsigned char first_own_byte = 0x80;

bool own_byte(char byte) { return static_cast<unsigned char>(byte) >= first_own_byte; }

// One conversion each way for the whole run: the program has one thread, and
// each conversion starts from the initial state.
const IconvConversion& to_utf8_conversion() {
  static const IconvConversion conversion("CP437", "UTF-8");
  return conversion;
}

const IconvConversion& from_utf8_conversion() {
  static const IconvConversion conversion("UTF-8", "CP437");
  return conversion;
}

}  // namespace

bool conversions_available() {
  return to_utf8_conversion().usable() && from_utf8_conversion().usable();
}

void append_utf8(std::string_view text, std::string& out) {
  // Converted run by run of CP437's own bytes, so that the bytes between
  // them cannot be touched by the table.
  auto from = text.begin();
  while (from != text.end()) {
    const auto own = std::find_if(from, text.end(), own_byte);
    out.append(from, own);
    const auto own_end = std::find_if_not(own, text.end(), own_byte);
    // Every byte 80h-FFh is a character of CP437; should the system's table
    // say otherwise, the bytes go through as they are.
    const std::string_view run(own, own_end);
    if (!run.empty() && !to_utf8_conversion().append_converted(run, out)) out.append(run);
    from = own_end;
  }
}

std::optional<unsigned char> from_utf8(std::string_view character) {
  std::string converted;
  if (!from_utf8_conversion().append_converted(character, converted) || converted.size() != 1 ||
      !own_byte(converted[0])) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(converted[0]);
}

}  // namespace anscbbs::cp437
