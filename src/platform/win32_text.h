#pragma once

#include <string>
#include <string_view>

namespace anscbbs {

// The program's names and texts are UTF-8 (or CP437 bytes, which are no
// concern here); the Windows API's W functions take UTF-16. Bytes that are
// not UTF-8 become U+FFFD, as the system converts them.
std::wstring wide_from_utf8(std::string_view text);
// UTF-16 from the system, as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view text);

}  // namespace anscbbs
