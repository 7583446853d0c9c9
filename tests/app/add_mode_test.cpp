#include "app/add_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "add/add_line.h"
#include "add/help_screen.h"
#include "app/locations.h"
#include "app/run_ending.h"
#include "support/fake_terminal.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

using testing::FakeConsole;
using testing::FakeKeyboard;
using testing::MemoryFileSystem;
using Call = MemoryFileSystem::Call;

std::string help_screen_output() {
  std::string out;
  for (std::string_view line : help_screen) out += std::string(line) + "\n";
  return out;
}

std::deque<Key> typed(std::string_view text) {
  std::deque<Key> keys;
  for (char c : text) keys.push_back({KeyKind::character, static_cast<unsigned char>(c)});
  return keys;
}

class AddMode : public ::testing::Test {
 protected:
  // As the program runs ADD mode, ending after "*Break*" as it does; the
  // console's set-up, which comes first, is left out of its output.
  void run() {
    OpenFiles files(fs);
    const std::size_t start = console.output.size();
    std::ostringstream errors;
    run_to_the_end([&] { return add_work(console, keyboard, files); }, console, keyboard, files,
                   errors);
    EXPECT_EQ(console.output.substr(start, set_up.size()), set_up);
    console.output.erase(start, set_up.size());
    EXPECT_FALSE(files.any_open());
  }
  static constexpr std::string_view set_up = "<set-up>";
  // What the console shows after the help screen, without the line's drawing.
  std::string after_help() const {
    const std::string help = help_screen_output();
    EXPECT_TRUE(console.output.starts_with(help));
    return console.output.substr(help.size());
  }

  AddMode() { console.terminal = false; }

  MemoryFileSystem fs;
  FakeConsole console;
  FakeKeyboard keyboard;
};

TEST_F(AddMode, TypedLineIsAppendedWithItsLineEndAndConfirmed) {
  fs.files["local.dat"] = "S0101     old\r\n\x1A";
  keyboard.keys = typed("b0305     lower case kept");
  keyboard.keys.push_back({KeyKind::enter});
  run();
  EXPECT_EQ(fs.files["local.dat"], "S0101     old\r\nb0305     lower case kept\r\n");
  EXPECT_EQ(after_help(), "\n\n\nDate has been added to LOCAL.DAT file.\n");
  EXPECT_FALSE(keyboard.raw);
}

TEST_F(AddMode, EmptyLineChangesNothingAndBlanksAreALine) {
  keyboard.keys = {{KeyKind::enter}};
  run();
  EXPECT_FALSE(fs.files.contains("local.dat"));
  EXPECT_EQ(after_help(), "\n\n");

  console.output.clear();
  keyboard.keys = typed("   ");
  keyboard.keys.push_back({KeyKind::enter});
  run();
  EXPECT_EQ(fs.files["local.dat"], "   \r\n");
}

TEST_F(AddMode, CtrlCShowsBreakAndAppendsNothing) {
  console.terminal = true;
  keyboard.keys = typed("B0305");
  keyboard.keys.push_back({KeyKind::interrupt});
  keyboard.keys.push_back({KeyKind::enter});  // never read
  run();
  EXPECT_FALSE(fs.files.contains("local.dat"));
  // The line is drawn with the cursor after its last character, then the mark.
  EXPECT_TRUE(
      console.output.ends_with("\x1b[JB0305\r\x1b[5C*Break*\nHit any key to return to system\n"))
      << ::testing::PrintToString(console.output);
  EXPECT_EQ(keyboard.waits, 1);
  EXPECT_EQ(keyboard.discards, 1);
  EXPECT_FALSE(keyboard.raw);
}

TEST_F(AddMode, InputEndingMidLineAbandonsTheEntryWithoutAWait) {
  struct Case {
    const char* label;
    std::string typed;
    bool drawn;
    std::string shown;  // after the help screen
  };
  const Case cases[] = {
      {"half a line on the terminal", "B0305     An", true,
       "\x1b[JB0305     An\r\x1b[12C*Break*\n"},
      {"half a line, output to a file", "B0305     An", false, "*Break*\n"},
      {"nothing typed", "", true, "\x1b[J\r*Break*\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.files["local.dat"] = "S0101     old\r\n";
    console = FakeConsole{};
    console.terminal = c.drawn;
    keyboard = FakeKeyboard{};
    keyboard.keys = typed(c.typed);  // and then no more keys
    OpenFiles files(fs);
    EXPECT_EQ(add_line(console, keyboard, files, location::add_line).ending,
              AddLineOutcome::Ending::input_lost);
    EXPECT_EQ(fs.files["local.dat"], "S0101     old\r\n");
    EXPECT_TRUE(console.output.ends_with(c.shown)) << ::testing::PrintToString(console.output);
    EXPECT_EQ(console.output.find("Date has been added"), std::string::npos);
    EXPECT_EQ(keyboard.waits, 0);
    EXPECT_FALSE(keyboard.raw);
    EXPECT_FALSE(files.any_open());
  }
}

TEST_F(AddMode, RefusedKeysRingTheBell) {
  keyboard.keys = {{KeyKind::other}, {KeyKind::backspace}, {KeyKind::enter}};
  run();
  EXPECT_EQ(after_help(), "<bell><bell>\n\n");
}

TEST_F(AddMode, ATerminalThatCannotMoveItsCursorGetsThePlainEcho) {
  console.terminal = true;
  console.terminal_control = TerminalControl::none;
  keyboard.keys = typed("B0x");
  for (KeyKind kind : {KeyKind::backspace, KeyKind::left, KeyKind::home, KeyKind::del,
                       KeyKind::insert, KeyKind::escape, KeyKind::ctrl_end, KeyKind::tab}) {
    keyboard.keys.push_back({kind});
  }
  keyboard.keys.push_back({KeyKind::character, 0x82});
  keyboard.keys.push_back({KeyKind::enter});
  run();
  // Tab fills the line from 2 characters to 8.
  EXPECT_EQ(fs.files["local.dat"], "B0      \x82\r\n");
  EXPECT_EQ(after_help(),
            "B0x\b \b<bell><bell><bell><bell><bell><bell>      \x82\n\n\n"
            "Date has been added to LOCAL.DAT file.\n");
}

TEST_F(AddMode, FailuresOfTheAppendAreThrownWithoutConfirmation) {
  for (Call call : {Call::open_for_appending, Call::write, Call::sync, Call::close}) {
    SCOPED_TRACE(static_cast<int>(call));
    fs = MemoryFileSystem{};
    console.output.clear();
    fs.fail(MemoryFileSystem::on(call, "local.dat", 0, "Disk full"));
    keyboard.keys = typed("B0305     Ann");
    keyboard.keys.push_back({KeyKind::enter});
    OpenFiles files(fs);
    EXPECT_THROW(add_line(console, keyboard, files, location::add_line), Failure);
    EXPECT_EQ(console.output.find("Date has been added"), std::string::npos);
    files.close_all(Location{0, 0});
  }
}

TEST_F(AddMode, WithoutLocksOnlyAnAppendAtTheEndIsMadeAndConfirmed) {
  struct Case {
    const char* label;
    std::string before, after;
    bool confirmed;
  };
  const std::string padded = "S0101     old\r\n" + std::string(3, '\x1A');
  const Case cases[] = {
      {"ending in a line end", "S0101     old\r\n", "S0101     old\r\nB0305     Ann\r\n", true},
      {"a last line without its end", "S0101     old", "S0101     old\r\nB0305     Ann\r\n", true},
      {"padded with 1Ah", padded, padded, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    fs.locks = false;
    fs.files["local.dat"] = c.before;
    console.output.clear();
    keyboard.keys = typed("B0305     Ann");
    keyboard.keys.push_back({KeyKind::enter});
    OpenFiles files(fs);
    std::ostringstream errors;
    const ExitStatus status = run_to_the_end([&] { return add_work(console, keyboard, files); },
                                             console, keyboard, files, errors);
    EXPECT_EQ(fs.files["local.dat"], c.after);
    EXPECT_EQ(console.output.find("Date has been added") != std::string::npos, c.confirmed);
    EXPECT_EQ(status, c.confirmed ? ExitStatus::success : ExitStatus::failure);
    EXPECT_EQ(errors.str(), c.confirmed ? ""
                                        : "anscbbs: local.dat: without file locks here, the line "
                                          "cannot be written over the end-of-file marks (1Ah) "
                                          "from byte 15; nothing was added\n");
  }
}

// What main tells on standard error: "created local.dat in ..." only when
// there was no local.dat before.
TEST_F(AddMode, TellsWhetherTheAppendCreatedTheLocalFile) {
  struct Case {
    const char* label;
    std::optional<std::string> before;
    std::string line;
    AddLineOutcome::Ending outcome;
  };
  const Case cases[] = {
      {"absent", std::nullopt, "B0305     Ann", AddLineOutcome::Ending::created},
      {"present", "S0101     old\r\n", "B0305     Ann", AddLineOutcome::Ending::added},
      {"present and empty", "", "B0305     Ann", AddLineOutcome::Ending::added},
      {"empty line, absent", std::nullopt, "", AddLineOutcome::Ending::empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs = MemoryFileSystem{};
    if (c.before) fs.files["local.dat"] = *c.before;
    keyboard.keys = typed(c.line);
    keyboard.keys.push_back({KeyKind::enter});
    OpenFiles files(fs);
    EXPECT_EQ(add_line(console, keyboard, files, location::add_line).ending, c.outcome);
    EXPECT_EQ(fs.files.contains("local.dat"), c.before || !c.line.empty());
  }
}

TEST(PipedEntry, AddModeFromAPipe) {
  MemoryFileSystem fs;
  FakeConsole console;
  console.terminal = false;
  FakeKeyboard keyboard;
  keyboard.terminal = false;
  keyboard.bytes = "S1103     Brin and Ysolde's anniversary!\n";
  OpenFiles files(fs);
  add_line(console, keyboard, files, location::add_line);
  EXPECT_EQ(fs.files["local.dat"], "S1103     Brin and Ysolde's anniversary!\r\n");
  EXPECT_EQ(console.output,
            help_screen_output() + "\n\n\nDate has been added to LOCAL.DAT file.\n");
}

}  // namespace
}  // namespace anscbbs
