#include <unistd.h>

#include <cstdlib>

#include "platform/terminal/posix_terminfo.h"
#include "platform/terminal/terminal_abilities.h"

namespace anscbbs {

namespace {

// The palette's 8 colours and their bright forms are what the program shows.
constexpr int fewest_colours = 8;

}  // namespace

TerminalAbilities detect_terminal_abilities() {
  TerminalAbilities abilities;
  abilities.is_terminal = isatty(STDOUT_FILENO) == 1;
  if (!abilities.is_terminal) return abilities;
  const std::optional<TerminfoEntry> entry = look_up_terminfo(STDOUT_FILENO);
  if (!entry || !entry->moves_cursor) return abilities;
  abilities.control = TerminalControl::full;
  // https://no-color.org: present and not empty.
  const char* no_color = std::getenv("NO_COLOR");
  abilities.colour = entry->colours >= fewest_colours && (no_color == nullptr || *no_color == '\0');
  return abilities;
}

}  // namespace anscbbs
