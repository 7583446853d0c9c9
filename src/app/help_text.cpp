#include "app/help_text.h"

#include "anscbbs_version.h"

namespace anscbbs {

std::string version_text() {
  return "anscbbs (ANNIVERSCOPE) " + std::string(release) +
         "\n"
         "Copyright (C) 2026 the anscbbs authors\n"
         "License: MIT (Expat) <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace anscbbs
