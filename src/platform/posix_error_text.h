#pragma once

#include <string_view>

#include "platform/failure.h"

namespace anscbbs {

// The failure text for an errno value of a file operation.
std::string_view failure_text_for_error(int error_number);

// What failed, for a step on subject (a file's name, "standard output") that
// the system refused with error_number: its reason in the system's words.
FailureCause cause_of_error(int error_number, std::string_view subject, FailureCause::Step step);

// The failure of a step on subject (a file's name, "standard output") that
// the system refused with error_number.
[[noreturn]] void fail_with_error(int error_number, Location where, std::string_view subject,
                                  FailureCause::Step step);

}  // namespace anscbbs
