#include "app/help_text.h"

#include "anscbbs_version.h"

namespace anscbbs {

std::string version_text() { return "anscbbs (ANNIVERSCOPE) " + std::string(release) + "\n"; }

}  // namespace anscbbs
