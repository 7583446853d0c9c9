#pragma once

// The program layer's texts whole, as the tests take them: each over the
// class or function the program runs.

#include <string>
#include <string_view>

#include "app/colour_codes.h"
#include "app/failure_reports.h"

namespace anscbbs::testing {

// A whole text through the renderer --show uses.
inline std::string render_colour_codes(std::string_view text, Colours colours) {
  std::string out;
  ColourCodeRenderer renderer(colours);
  renderer.feed(text, out);
  renderer.finish(out);
  return out;
}

// The general failure report's line, its pieces joined.
inline std::string general_failure_line(const Failure& failure) {
  std::string line;
  for (const std::string& piece : general_failure_pieces(failure)) line += piece;
  return line;
}

}  // namespace anscbbs::testing
