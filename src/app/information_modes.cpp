#include "app/information_modes.h"

#include <string>
#include <system_error>

#include "app/error_line.h"
#include "app/help_text.h"
#include "app/mode.h"
#include "app/run_ending.h"

namespace anscbbs {

namespace {

ExitStatus print_information(std::string_view text, Devices& devices) {
  try {
    devices.write_output(text);
    return ExitStatus::success;
  } catch (const std::system_error& error) {
    tell_error(devices.errors(), write_error_message(error));
    return ExitStatus::failure;
  }
}

}  // namespace

ExitStatus help_mode(const Invocation&, Devices& devices) {
  return print_information(std::string(usage_message) + std::string(help_text), devices);
}

ExitStatus version_mode(const Invocation&, Devices& devices) {
  return print_information(version_text(), devices);
}

ExitStatus usage_mode(const Invocation&, Devices& devices) {
  return run_to_the_end(devices, [](Console& console, Keyboard&, OpenFiles&) {
    console.write(usage_message);
    console.end_line();
    return WorkResult{};
  });
}

}  // namespace anscbbs
