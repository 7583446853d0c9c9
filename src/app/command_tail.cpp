/*
 * Splits the command line into an output path that keeps its case and an upper-cased BBS command
 * line, using one blank's position for both texts.
 */
#include "app/command_tail.h"

namespace anscbbs {

CommandTail form_command_tail(std::string_view command_line) {
  // Only blanks are skipped: a leading tab belongs to the tail.
  const auto first = command_line.find_first_not_of(' ');
  CommandTail tail;
  if (first == std::string_view::npos) return tail;
  tail.as_typed = std::string(command_line.substr(first));
  tail.text = tail.as_typed;
  for (char& c : tail.text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

BulletinRunCommand split_command_tail(const CommandTail& tail) {
  const auto blank = tail.text.find(' ');
  if (blank == std::string::npos) return {tail.as_typed, ""};
  // "Out.txt  add" gives "Out.txt" and " ADD": the second blank stays.
  return {tail.as_typed.substr(0, blank), tail.text.substr(blank + 1)};
}

}  // namespace anscbbs
