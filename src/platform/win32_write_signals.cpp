#include "platform/write_signals.h"

namespace anscbbs {

// Windows has neither signal: a write to a pipe whose reader has gone fails
// with ERROR_NO_DATA or ERROR_BROKEN_PIPE, as a write.
void ignore_write_signals() {}

}  // namespace anscbbs
