#pragma once

#include <string>

namespace anscbbs {

// What became of showing a file; message is the line for standard error,
// without the program's name, and empty when the file was shown.
struct PreviewOutcome {
  enum class Kind { shown, unreadable_file, output_failed };
  Kind kind = Kind::shown;
  std::string message;
};

// Shows the file at path on standard output with its colour codes turned into
// colours (render_colour_codes), in colour only when standard output is a
// terminal and NO_COLOR is unset or empty. The screen is not cleared.
PreviewOutcome show_bulletin(const std::string& path);

}  // namespace anscbbs
