#pragma once

namespace anscbbs {

// Handlers that put the terminal back as the user had it (its settings, its
// colours) before a signal takes its usual effect: every signal that ends the
// program by default, and SIGTSTP and SIGCONT. A signal ignored when the
// program starts stays ignored. Installed once, at program start, and only
// when standard input or output is a terminal: without one there is nothing
// to put back, and each signal's own effect is the same. The resize
// notification (resize_notification.h) is installed with them.
void install_signal_handlers();

}  // namespace anscbbs
