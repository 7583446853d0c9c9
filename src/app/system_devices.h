#pragma once

#include <memory>
#include <optional>

#include "app/devices.h"
#include "platform/files/system_files.h"

namespace anscbbs {

// The program's own devices: the system's clock, folder, terminal and files.
class SystemDevices final : public Devices {
 public:
  std::chrono::year_month_day today() override;
  void enter_folder(const std::string& folder) override;
  TerminalAbilities terminal_abilities() override;
  Console& console() override;
  Keyboard& keyboard() override;
  FileSystem& file_system() override { return *file_system_; }
  FileReader& file_reader() override { return *file_reader_; }
  FileReader& any_file_reader() override { return *any_file_reader_; }
  void write_output(std::string_view text) override;
  std::ostream& errors() override;

 private:
  std::optional<TerminalAbilities> terminal_abilities_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<FileSystem> file_system_ = make_system_file_system();
  std::unique_ptr<FileReader> file_reader_ = make_system_file_reader(ReadFiles::regular_case_blind);
  std::unique_ptr<FileReader> any_file_reader_ = make_system_file_reader(ReadFiles::any_as_named);
};

}  // namespace anscbbs
