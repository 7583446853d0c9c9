#include "platform/terminfo.h"

// curses.h and term.h define every capability's name as a macro (columns, lines, bell),
// so it stays in this file alone.
#include <curses.h>
#include <term.h>

namespace anscbbs {

namespace {

// setupterm leaves its entry in cur_term for the curses functions to use;
// only the answers below are wanted.
class LoadedEntry {
 public:
  explicit LoadedEntry(int descriptor) {
    int error = 0;
    // The error code keeps setupterm from writing its own message.
    loaded_ = setupterm(nullptr, descriptor, &error) == OK;
  }
  ~LoadedEntry() {
    if (loaded_) del_curterm(cur_term);
  }
  LoadedEntry(const LoadedEntry&) = delete;
  LoadedEntry& operator=(const LoadedEntry&) = delete;

  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

// tigetstr answers nullptr for a capability the entry lacks, and (char*)-1
// for a name that is not a string capability.
bool has_string(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// tigetflag answers -1 for a name that is not a flag.
bool has_flag(const char* name) { return tigetflag(name) == 1; }

}  // namespace

std::optional<TerminfoEntry> look_up_terminfo(int descriptor) {
  const LoadedEntry entry(descriptor);
  if (!entry.loaded()) return std::nullopt;
  TerminfoEntry answers;
  // "gn" marks an entry that describes no real terminal (dumb, unknown),
  // "hc" a printing terminal.
  answers.moves_cursor = has_string("cup") && !has_flag("gn") && !has_flag("hc");
  const int colours = tigetnum("colors");
  answers.colours = colours > 0 ? colours : 0;
  return answers;
}

}  // namespace anscbbs
