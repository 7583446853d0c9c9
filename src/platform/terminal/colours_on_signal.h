#pragma once

namespace anscbbs {

// What a signal does to the colours the program has set on the terminal.
enum class ColoursOnSignal {
  untouched,          // none are set
  reset,              // reset them when a signal ends or stops the program
  reset_and_restore,  // also set the console's yellow on blue again when it continues
};
void set_colours_on_signal(ColoursOnSignal colours);

// While it lives, and when active, a signal that ends or stops the program
// resets the colours first: output stopped halfway leaves the terminal in
// its own colours.
class ColoursResetOnSignal {
 public:
  explicit ColoursResetOnSignal(bool active) : active_(active) {
    if (active_) set_colours_on_signal(ColoursOnSignal::reset);
  }
  ~ColoursResetOnSignal() {
    if (active_) set_colours_on_signal(ColoursOnSignal::untouched);
  }
  ColoursResetOnSignal(const ColoursResetOnSignal&) = delete;
  ColoursResetOnSignal& operator=(const ColoursResetOnSignal&) = delete;

 private:
  bool active_;
};

}  // namespace anscbbs
