#pragma once

#include <string>
#include <string_view>

#include "bulletin/bulletin_run.h"

namespace anscbbs {

// The command line after the program name: leading blanks skipped, letters
// a-z upper-cased, trailing blanks kept. as_typed is the same text before the
// upper-casing, byte for byte at the same positions.
struct CommandTail {
  std::string text;
  std::string as_typed;
};

CommandTail form_command_tail(std::string_view command_line);

// A bulletin run's command: the output path is the tail's first word (only a
// blank ends it) as typed, the BBS command line everything after that one
// blank, upper-cased.
BulletinRunCommand split_command_tail(const CommandTail& tail);

}  // namespace anscbbs
