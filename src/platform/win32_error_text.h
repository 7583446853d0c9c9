#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace anscbbs {

// The failure text for a Windows error code (GetLastError) of a file
// operation, in the old system's words: its own error codes are Windows'.
std::string_view failure_text_for_win32_error(unsigned long error_code);

// The system's reason for the code in words, as FormatMessage gives it,
// without its closing full stop and line end ("Access is denied"); the code
// in hexadecimal where the system has no words for it.
std::string win32_error_reason(unsigned long error_code);

// What failed, for a step on subject that the system refused with error_code.
FailureCause cause_of_win32_error(unsigned long error_code, std::string_view subject,
                                  FailureCause::Step step);

// The failure of a step on subject that the system refused with error_code.
[[noreturn]] void fail_with_win32_error(unsigned long error_code, Location where,
                                        std::string_view subject, FailureCause::Step step);

}  // namespace anscbbs
