#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/files/file_reader.h"
#include "platform/files/file_system.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/terminal_abilities.h"

namespace anscbbs {

// The system as the program's modes meet it: the clock, the folder, the
// terminal, the files and the standard streams. main hands the program its
// SystemDevices, which make each piece at its first use, so that a mode that
// needs no terminal never looks one up.
class Devices {
 public:
  virtual ~Devices() = default;

  // Today in the local time zone.
  virtual std::chrono::year_month_day today() = 0;
  // Enters the folder; throws std::system_error, or RefusedLink for a link
  // on its path that is not followed (refused_link.h).
  virtual void enter_folder(const std::string& folder) = 0;
  // What the terminal on standard output can do.
  virtual TerminalAbilities terminal_abilities() = 0;
  virtual Console& console() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual FileSystem& file_system() = 0;
  // Occasion files: regular files only, found case-blind.
  virtual FileReader& file_reader() = 0;
  // Any file that reads, by its name as given (--show).
  virtual FileReader& any_file_reader() = 0;
  // Writes all of the text to standard output; throws std::system_error.
  virtual void write_output(std::string_view text) = 0;
  virtual std::ostream& errors() = 0;
};

}  // namespace anscbbs
