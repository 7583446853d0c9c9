#include "platform/terminal/posix_terminfo.h"

#include <dlfcn.h>

namespace anscbbs {

namespace {

// The terminfo calls of X/Open Curses, as libtinfo exports them; the build
// needs no curses headers for them. A terminal's entry is only ever passed on.
struct TerminalEntry;
using SetupTerm = int (*)(const char* term, int descriptor, int* error);
using SetCurTerm = TerminalEntry* (*)(TerminalEntry* entry);
using DelCurTerm = int (*)(TerminalEntry* entry);
using TigetStr = char* (*)(const char* name);
using TigetFlag = int (*)(const char* name);
using TigetNum = int (*)(const char* name);
constexpr int ok = 0;

// The library is opened only when a terminal is to be looked up, not linked:
// a run from cron or a unit, with no terminal, then does not pay for loading
// it. ANSCBBS_TINFO_SONAME is the name of the library's binary interface
// (libtinfo.so.6 for ncurses 6). Once open it stays, as a linked library
// would: what it keeps for itself stays its own.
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
    loaded_ = setupterm_(nullptr, descriptor, &error) == ok;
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
  SetupTerm setupterm_ = nullptr;
  SetCurTerm set_curterm_ = nullptr;
  DelCurTerm del_curterm_ = nullptr;
  TigetStr tigetstr_ = nullptr;
  TigetFlag tigetflag_ = nullptr;
  TigetNum tigetnum_ = nullptr;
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
