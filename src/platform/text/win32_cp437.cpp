#include <windows.h>

#include <algorithm>

#include "platform/text/cp437.h"
#include "platform/win32_text.h"

namespace anscbbs::cp437 {

namespace {

constexpr UINT code_page = 437;
constexpr unsigned char first_own_byte = 0x80;

bool own_byte(char byte) { return static_cast<unsigned char>(byte) >= first_own_byte; }

// The run of bytes 80h-FFh as UTF-16, through the system's table of code
// page 437; empty when it has none.
std::wstring wide_from_cp437(std::string_view run) {
  const int length = static_cast<int>(run.size());
  const int units =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, run.data(), length, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, run.data(), length, wide.data(), units);
  return wide;
}

}  // namespace

bool conversions_available() { return IsValidCodePage(code_page) != 0; }

void append_utf8(std::string_view text, std::string& out) {
  // Converted run by run of CP437's own bytes, so that the bytes between
  // them cannot be touched by the table.
  auto from = text.begin();
  while (from != text.end()) {
    const auto own = std::find_if(from, text.end(), own_byte);
    out.append(from, own);
    const auto own_end = std::find_if_not(own, text.end(), own_byte);
    const std::string_view run(own, own_end);
    if (!run.empty()) {
      // Every byte 80h-FFh is a character of CP437; should the system's
      // table say otherwise, the bytes go through as they are.
      const std::wstring wide = wide_from_cp437(run);
      if (wide.empty()) {
        out.append(run);
      } else {
        out += utf8_from_wide(wide);
      }
    }
    from = own_end;
  }
}

std::optional<unsigned char> from_utf8(std::string_view character) {
  if (character.empty()) return std::nullopt;
  const int length = static_cast<int>(character.size());
  // Only well-formed UTF-8: an overlong form or a stray byte is no character.
  wchar_t wide[4];
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, character.data(), length, wide, 4);
  if (units != 1) return std::nullopt;
  // No best fit: a character the table lacks is refused, not shown as a
  // look-alike (a macron's a as a).
  char narrow[4];
  BOOL used_default = FALSE;
  const int bytes = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide, units, narrow,
                                        sizeof narrow, nullptr, &used_default);
  if (bytes != 1 || used_default || !own_byte(narrow[0])) return std::nullopt;
  return static_cast<unsigned char>(narrow[0]);
}

}  // namespace anscbbs::cp437
