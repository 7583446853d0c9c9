#include "app/show_mode.h"

#include "app/bulletin_preview.h"
#include "app/error_line.h"

namespace anscbbs {

ExitStatus show_mode(const Invocation& invocation, Devices& devices) {
  try {
    show_bulletin(
        *invocation.options.show, devices.terminal_abilities(), devices.any_file_reader(),
        [&](std::string_view text) { devices.write_output(text); },
        bulletin_form(invocation.options));
    return ExitStatus::success;
  } catch (const PreviewError& error) {
    tell_error(devices.errors(), error.what());
    return error.kind() == PreviewError::Kind::unreadable_file ? ExitStatus::usage
                                                               : ExitStatus::failure;
  }
}

}  // namespace anscbbs
