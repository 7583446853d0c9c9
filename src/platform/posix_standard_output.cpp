#include <unistd.h>

#include "platform/posix_descriptor_io.h"
#include "platform/standard_output.h"

namespace anscbbs {

void write_standard_output(std::string_view bytes) { write_all(STDOUT_FILENO, bytes); }

}  // namespace anscbbs
