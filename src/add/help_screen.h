#pragma once

#include <array>
#include <string_view>

namespace anscbbs {

// The 22 lines shown above the input line in ADD mode: the occasion-line
// format, two examples and the invitation to type.
inline constexpr std::array<std::string_view, 22> help_screen = {
    "To add a birthday, begin the line with a B.",
    "To add a special occasion, begin the line with an S.",
    "",
    "The line MUST be in this format to work:",
    "",
    "LMMDD<YYYY><Z>Name or message",
    "",
    "Where...",
    "   L = B for birthday or S for special occasion.",
    "   MM = 2-digit month code. (01 = January, 12 = December)",
    "   DD = 2-digit day of month.",
    "   YYYY = 4-digit year entry (optional).",
    "   Z = optional day of week entry, (1=Sunday, 7=Saturday) or",
    "       put a C in this space for a continuation of message from",
    "       the previous entry.",
    "",
    "Examples:",
    "B01091985 Uncle Tobiah!",
    "S1103     Brin and Ysolde's anniversary!",
    "",
    "Enter your data line:",
    "LMMDDYYYYZ<Message>",
};

inline constexpr std::string_view added_confirmation = "Date has been added to LOCAL.DAT file.";

}  // namespace anscbbs
