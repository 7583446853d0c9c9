#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/calendar.h"
#include "bulletin/code_forms.h"

namespace anscbbs {

// The options in front of the other words, and the words that follow them.
struct ProgramOptions {
  std::optional<Date> date;  // --date: that day instead of today
  bool help = false;
  bool version = false;
  std::optional<std::string> show;  // --show FILE: show that file, write none
  // --check [FILE...]: the files named after it, none for the folder's own.
  std::optional<std::vector<std::string>> check;
  std::vector<std::string> directories;  // -C DIR, each entered in turn before anything else
  std::optional<CodeForm> codes;         // --codes NAME: the bulletin's colour codes
  std::optional<TextEncoding> encoding;  // --encoding NAME: the bulletin's character set
  std::string command_line;              // the remaining words joined with single blanks
};

// A malformed option; what() is the one-line message for standard error.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The form the options choose, the "@X" codes in CP437 where they are silent.
BulletinForm bulletin_form(const ProgramOptions& options);

// Every word that begins with "-" (but "-" alone) is an option, as long as
// no other word has come; "--" ends the options, and whatever follows it is
// one of the other words: --check's files, --show's file (but with
// --show=FILE). An option's value is the rest of its word after
// "=" (-CDIR for -C) or else the next word, whatever it holds. A relative
// --date ("tomorrow", "+3") counts from today. Throws OptionError.
ProgramOptions parse_program_options(std::span<const std::string_view> arguments, Date today);

}  // namespace anscbbs
