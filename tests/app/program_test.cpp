// The whole program on devices held in memory: the options, the folders,
// the table of modes and the exit statuses they give.

#include "app/program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/fake_terminal.h"
#include "support/memory_file_system.h"

namespace anscbbs {
namespace {

class FakeDevices final : public Devices {
 public:
  std::vector<std::string> folders_entered;
  std::vector<std::string> missing_folders;
  std::map<std::string, std::string> readable;  // for --check
  bool output_fails = false;
  std::string written;  // by write_output
  std::ostringstream err;
  testing::FakeConsole fake_console;
  testing::FakeKeyboard fake_keyboard;
  testing::MemoryFileSystem files;

  std::chrono::year_month_day today() override {
    return std::chrono::year{2024} / std::chrono::March / 5;
  }
  void enter_folder(const std::string& folder) override {
    for (const std::string& missing : missing_folders) {
      if (missing == folder) throw std::system_error(ENOENT, std::generic_category());
    }
    folders_entered.push_back(folder);
  }
  TerminalAbilities terminal_abilities() override { return {}; }
  Console& console() override { return fake_console; }
  Keyboard& keyboard() override { return fake_keyboard; }
  FileSystem& file_system() override { return files; }
  FileReader& file_reader() override { return reader_; }
  FileReader& any_file_reader() override { return reader_; }
  void write_output(std::string_view text) override {
    if (output_fails) throw std::system_error(ENOSPC, std::generic_category());
    written += text;
  }
  std::ostream& errors() override { return err; }

 private:
  class Reader final : public FileReader {
   public:
    explicit Reader(const FakeDevices& devices) : devices_(devices) {}
    void read(std::string_view path,
              const std::function<void(std::string_view)>& on_block) override {
      const auto file = devices_.readable.find(std::string(path));
      if (file == devices_.readable.end()) {
        throw FileReadError(FileReadError::Cause::missing, "No such file or directory");
      }
      on_block(file->second);
    }

   private:
    const FakeDevices& devices_;
  } reader_{*this};
};

ExitStatus run(FakeDevices& devices, std::vector<std::string_view> arguments) {
  return run_program(arguments, devices);
}

TEST(Program, OptionsAndFoldersEndBeforeAnyModeWithStatus2) {
  FakeDevices bad_option;
  EXPECT_EQ(run(bad_option, {"-x", "out.txt"}), ExitStatus::usage);
  EXPECT_EQ(bad_option.err.str(),
            "anscbbs: unknown option '-x'\nTry 'anscbbs --help' for more information.\n");
  EXPECT_EQ(bad_option.fake_console.output, "");

  FakeDevices no_folder;
  no_folder.missing_folders = {"gone"};
  EXPECT_EQ(run(no_folder, {"-C", "bbs", "-C", "gone", "--version"}), ExitStatus::usage);
  EXPECT_EQ(no_folder.folders_entered, std::vector<std::string>{"bbs"});
  EXPECT_EQ(no_folder.err.str(),
            "anscbbs: cannot change to folder 'gone': No such file or directory\n");
  EXPECT_EQ(no_folder.written, "");
}

TEST(Program, EveryModeOnStandardOutputTellsAFailedWriteWithStatus1) {
  const struct {
    const char* label;
    std::vector<std::string_view> arguments;
  } cases[] = {
      {"help", {"--help"}},
      {"version", {"--version"}},
      {"show", {"--show", "x.dat"}},
      {"check with nothing to report", {"--check", "x.dat"}},
      {"check with problems", {"--check", "bad.dat"}},
      {"check of a folder", {"--check"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeDevices full_disk;
    full_disk.readable = {{"x.dat", "B0101     a\r\n"}, {"bad.dat", "x\r\n"}};
    full_disk.output_fails = true;
    EXPECT_EQ(run(full_disk, c.arguments), ExitStatus::failure);
    EXPECT_EQ(full_disk.err.str(), "anscbbs: write error: No space left on device\n");
    EXPECT_EQ(full_disk.written, "");
  }
}

TEST(Program, EachModeFromTheTableWithItsStatus) {
  FakeDevices version;
  EXPECT_EQ(run(version, {"--version"}), ExitStatus::success);
  EXPECT_TRUE(version.written.starts_with("anscbbs (ANNIVERSCOPE) ")) << version.written;

  FakeDevices full_disk;
  full_disk.output_fails = true;
  EXPECT_EQ(run(full_disk, {"--help"}), ExitStatus::failure);
  EXPECT_EQ(full_disk.err.str(), "anscbbs: write error: No space left on device\n");

  FakeDevices check;
  check.readable = {{"x.dat", "B0101     a\r\n"}};
  EXPECT_EQ(run(check, {"--check", "x.dat"}), ExitStatus::success);
  EXPECT_EQ(check.written, "1 file checked: no problems\n");
  EXPECT_EQ(run(check, {"--check", "gone.dat"}), ExitStatus::usage);

  FakeDevices usage;
  EXPECT_EQ(run(usage, {}), ExitStatus::success);
  EXPECT_EQ(usage.fake_console.output,
            "<set-up>Anniverscope Usage:  ANSCBBS <pathname of output file> <BBS command>\n");

  FakeDevices guarded;
  EXPECT_EQ(run(guarded, {"LOCAL.DAT", "runbbs"}), ExitStatus::usage);
  EXPECT_TRUE(guarded.err.str().starts_with(
      "anscbbs: refusing to write the bulletin into the occasion file 'local.dat'"))
      << guarded.err.str();
  EXPECT_EQ(guarded.fake_console.output, "");
}

TEST(Program, BulletinRunOnTheDevicesFiles) {
  FakeDevices devices;
  devices.fake_console.terminal = false;
  devices.fake_keyboard.terminal = false;
  devices.files.files = {{"Mar.dat", "B0305     Ann\r\n"}, {"local.dat", ""}};
  EXPECT_EQ(run(devices, {"--date=2024-03-05", "today.txt", "runbbs"}), ExitStatus::success);
  const std::string bulletin = devices.files.files["today.txt"];
  EXPECT_NE(bulletin.find("@X0B Born     : Ann\r\n"), std::string::npos) << bulletin;
  EXPECT_TRUE(bulletin.ends_with("RUNBBS\r\n")) << bulletin;

  devices.files.files.erase("local.dat");
  EXPECT_EQ(run(devices, {"--date=2024-03-05", "today.txt", "runbbs"}), ExitStatus::failure);
  EXPECT_NE(devices.fake_console.output.find("Data file: local.dat missing."), std::string::npos);
}

}  // namespace
}  // namespace anscbbs
