#include "app/mode.h"

namespace anscbbs {

Mode choose_mode(const ProgramOptions& options, const CommandTail& tail) {
  if (options.help) return Mode::help;
  if (options.version) return Mode::version;
  if (options.show) return Mode::show;
  if (options.check) return Mode::check;
  return choose_mode(tail);
}

Mode choose_mode(const CommandTail& tail) {
  if (tail.text == "ADD") return Mode::add;
  if (tail.text.empty()) return Mode::usage;
  return Mode::bulletin_run;
}

}  // namespace anscbbs
