#include "app/show_mode.h"

#include <string_view>
#include <system_error>

#include "app/colour_codes.h"
#include "app/error_line.h"
#include "platform/terminal/colours_on_signal.h"
#include "platform/text/character_set.h"
#include "platform/text/quoting.h"
#include "platform/text/utf8_reader.h"

namespace anscbbs {

void show_file(const std::string& path, TerminalAbilities abilities, FileReader& reader,
               const std::function<void(std::string_view)>& write, BulletinForm form) {
  // Block by block, so that any size (or /dev/zero) takes the same memory.
  const Colours colours = abilities.colour ? Colours::shown : Colours::left_out;
  const ColoursResetOnSignal guard(colours == Colours::shown);
  ColourCodeRenderer renderer(colours, form.codes, locale_character_set());
  const bool utf8 = form.encoding == TextEncoding::utf8;
  Utf8ToCp437 decoder;
  std::string decoded;  // a block of a UTF-8 file, in CP437
  std::string shown;    // in the terminal's character set
  const auto write_shown = [&] { write(shown); };
  const auto write_or_fail = [&] {
    try {
      write_shown();
    } catch (const std::system_error& error) {
      throw ShowError(ShowError::Kind::output_failed, write_error_message(error));
    }
  };
  try {
    reader.read(path, [&](std::string_view block) {
      shown.clear();
      if (utf8) {
        decoded.clear();
        decoder.feed(block, decoded);
        block = decoded;
      }
      renderer.feed(block, shown);
      write_or_fail();
    });
  } catch (const FileReadError& error) {
    const bool opened = error.step() == FileReadError::Step::reading;
    if (opened) {
      // What was shown of the file does not leave the terminal in its colours.
      shown.clear();
      renderer.finish(shown);
      try {
        write_shown();
      } catch (const std::system_error&) {
        // The read's failure is the one to tell.
      }
    }
    throw ShowError(
        ShowError::Kind::unreadable_file,
        std::string(opened ? "cannot read " : "cannot open ") + quoted(path) + ": " + error.what());
  }
  shown.clear();
  if (utf8) {
    decoded.clear();
    decoder.finish(decoded);
    renderer.feed(decoded, shown);
  }
  renderer.finish(shown);
  write_or_fail();
}

ExitStatus show_mode(const Invocation& invocation, Devices& devices) {
  try {
    show_file(
        *invocation.options.show, devices.terminal_abilities(), devices.any_file_reader(),
        [&](std::string_view text) { devices.write_output(text); },
        bulletin_form(invocation.options));
    return ExitStatus::success;
  } catch (const ShowError& error) {
    tell_error(devices.errors(), error.what());
    return error.kind() == ShowError::Kind::unreadable_file ? ExitStatus::usage
                                                            : ExitStatus::failure;
  }
}

}  // namespace anscbbs
