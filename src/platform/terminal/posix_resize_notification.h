#pragma once

namespace anscbbs {

// Notes each change of the terminal's size (SIGWINCH) in a pipe, for the
// keyboard's wait to end at once. Installed with the signal handlers.
void install_resize_notification();

// A descriptor that turns readable when the terminal has changed its size
// since the last take_resize(); -1 when none could be made.
int resize_descriptor();
// Whether the terminal has changed its size since the last call.
bool take_resize();

}  // namespace anscbbs
