#pragma once

#include <chrono>

#include "app/command_tail.h"
#include "app/program_options.h"

namespace anscbbs {

// What the program was asked to do, as every mode receives it.
struct Invocation {
  std::chrono::year_month_day today;  // the clock's day at the start
  ProgramOptions options;
  CommandTail tail;  // the words after the options, as the old system formed them
};

}  // namespace anscbbs
