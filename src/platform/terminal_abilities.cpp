#include "platform/terminal_abilities.h"

#include <unistd.h>

#include <cstdlib>

namespace anscbbs {

TerminalAbilities detect_terminal_abilities() {
  TerminalAbilities abilities;
  abilities.is_terminal = isatty(STDOUT_FILENO) == 1;
  // https://no-color.org: present and not empty.
  const char* no_color = std::getenv("NO_COLOR");
  abilities.colour = abilities.is_terminal && (no_color == nullptr || *no_color == '\0');
  return abilities;
}

}  // namespace anscbbs
