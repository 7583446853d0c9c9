#include "platform/terminfo.h"

#include <dlfcn.h>

// curses.h and term.h define every capability's name as a macro (columns, lines, bell),
// so it stays in this file alone.
#include <curses.h>
#include <term.h>

namespace anscbbs {

namespace {

// The library is opened only when a terminal is to be looked up, not linked:
// a run from cron or a unit, with no terminal, then does not pay for loading
// it. ANSCBBS_TINFO_SONAME is the name the build found it under. Once open it
// stays, as a linked library would: what it keeps for itself stays its own.
class Terminfo {
 public:
  Terminfo() : handle_(dlopen(ANSCBBS_TINFO_SONAME, RTLD_LAZY | RTLD_LOCAL)) {
    if (handle_ == nullptr) return;
    usable_ = take(setupterm_, "setupterm") && take(set_curterm_, "set_curterm") &&
              take(del_curterm_, "del_curterm") && take(tigetstr_, "tigetstr") &&
              take(tigetflag_, "tigetflag") && take(tigetnum_, "tigetnum");
  }
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  bool usable() const { return usable_; }

  // The entry for $TERM as the terminal on descriptor is concerned, made the
  // current one; false when there is none. The error code keeps setupterm
  // from writing its own message.
  bool load(int descriptor) {
    int error = 0;
    loaded_ = setupterm_(nullptr, descriptor, &error) == OK;
    return loaded_;
  }

  // tigetstr answers nullptr for a capability the entry lacks, and (char*)-1
  // for a name that is not a string capability.
  bool has_string(const char* name) const {
    const char* value = tigetstr_(name);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
  }

  // tigetflag answers -1 for a name that is not a flag.
  bool has_flag(const char* name) const { return tigetflag_(name) == 1; }

  int number(const char* name) const { return tigetnum_(name); }

  // setupterm's entry is left current for the curses functions, which this
  // program does not use.
  void unload() {
    if (loaded_) del_curterm_(set_curterm_(nullptr));
    loaded_ = false;
  }

 private:
  template <typename Function>
  bool take(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    return function != nullptr;
  }

  void* handle_;
  bool usable_ = false;
  bool loaded_ = false;
  decltype(&::setupterm) setupterm_ = nullptr;
  decltype(&::set_curterm) set_curterm_ = nullptr;
  decltype(&::del_curterm) del_curterm_ = nullptr;
  decltype(&::tigetstr) tigetstr_ = nullptr;
  decltype(&::tigetflag) tigetflag_ = nullptr;
  decltype(&::tigetnum) tigetnum_ = nullptr;
};

}  // namespace

std::optional<TerminfoEntry> look_up_terminfo(int descriptor) {
  static Terminfo terminfo;
  if (!terminfo.usable() || !terminfo.load(descriptor)) return std::nullopt;
  TerminfoEntry answers;
  // "gn" marks an entry that describes no real terminal (dumb, unknown),
  // "hc" a printing terminal.
  answers.moves_cursor =
      terminfo.has_string("cup") && !terminfo.has_flag("gn") && !terminfo.has_flag("hc");
  const int colours = terminfo.number("colors");
  answers.colours = colours > 0 ? colours : 0;
  terminfo.unload();
  return answers;
}

}  // namespace anscbbs
