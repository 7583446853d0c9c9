#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/devices.h"
#include "app/exit_status.h"
#include "app/invocation.h"
#include "bulletin/code_forms.h"
#include "platform/files/file_reader.h"
#include "platform/terminal/terminal_abilities.h"

namespace anscbbs {

// Why --show could not show a file. Unlike the run's Failure, which carries
// the old system's failure texts for its two reports, this carries the line
// for standard error in the form of the Linux tools: the file and the
// system's reason, without the program's name.
class ShowError : public std::runtime_error {
 public:
  enum class Kind { unreadable_file, output_failed };
  ShowError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Shows the file at path, read through reader, with the colour codes of the
// form turned into colours (ColourCodeRenderer), in colour only when the
// terminal shows colour, and its text (CP437, or UTF-8 turned back into
// CP437) in the terminal's character set, handed to write (which throws
// std::system_error). The screen is not cleared; a read that fails part way
// still resets the colours. Throws ShowError.
void show_file(const std::string& path, TerminalAbilities abilities, FileReader& reader,
               const std::function<void(std::string_view)>& write, BulletinForm form = {});

// --show FILE: the file shown in its colours (show_file) on the devices'
// standard output; a file that cannot be read is exit status 2, an output
// that cannot be written 1.
ExitStatus show_mode(const Invocation& invocation, Devices& devices);

}  // namespace anscbbs
