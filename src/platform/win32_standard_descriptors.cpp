#include "platform/standard_descriptors.h"

namespace anscbbs {

// Nothing to open: Windows hands out handles, not the lowest free number,
// so a file the program opens can never take the place of a missing
// standard handle, and what goes to one that is missing (GetStdHandle gives
// none) is dropped by the writes to it rather than landing in a file.
bool open_missing_standard_descriptors() { return true; }

}  // namespace anscbbs
