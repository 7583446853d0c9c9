#include "bulletin/run_sequence.h"

#include <array>
#include <new>
#include <string>
#include <vector>

#include "bulletin/bulletin_layout.h"
#include "bulletin/data_file_report.h"
#include "bulletin/occasion_lines.h"
#include "bulletin/selection.h"
#include "platform/locations.h"

namespace anscbbs {

namespace {

constexpr std::size_t read_block_size = 64 * 1024;

class BulletinRun {
 public:
  BulletinRun(const BulletinCommand& command, Date today, OpenFiles& files)
      : command_(command),
        date_text_(date_text(today)),
        key_(todays_key(date_text_)),
        weekday_index_(work_out_today(date_text_).weekday_index),
        files_(files) {}

  void write_header() {
    const FileHandle file =
        files_.create_for_writing(command_.output_path_as_typed, location::header_create);
    for (const std::string& line : header_block(header_fields(date_text_))) {
      files_.write_line(file, line, location::header_write);
    }
    files_.close(file, location::header_close);
    current_occasion_file_ = month_file_name(date_text_);
  }

  // The two passes and the trailer, all under the failure trap.
  void write_passes_and_trailer() {
    for (int pass = 1; pass <= 2; ++pass) {
      const SelectedLines selected = select_from_current_file();
      current_occasion_file_ = local_file_name;
      append_entries(pass, selected);
    }
    append_trailer();
  }

  const std::string& current_occasion_file() const { return current_occasion_file_; }

 private:
  SelectedLines select_from_current_file() {
    const FileHandle file =
        files_.open_for_reading(current_occasion_file_, location::occasion_open);
    // Lines are cut and selected where they lie in the block; only the
    // selected ones are copied, packed together until the file's end.
    OccasionFileSelection selection(key_, weekday_index_);
    std::vector<char> block(read_block_size);
    for (;;) {
      const std::size_t got = files_.read(file, block, location::occasion_read);
      if (got == 0) {
        selection.finish();
        break;
      }
      if (!selection.feed(std::string_view(block.data(), got))) break;
    }
    files_.close(file, location::occasion_close);
    return std::move(selection.selected());
  }

  void append_entries(int pass, const SelectedLines& selected) {
    const FileHandle file = files_.open_for_appending(command_.output_path_as_typed,
                                                      AppendMode::plain, location::entries_open);
    if (pass == 2 && !selected.empty()) {
      files_.write_line(file, " ", location::entries_write);
      files_.write_line(file, local_section_heading, location::entries_write);
    }
    std::string entry;
    for (const std::string_view line : selected) {
      entry.clear();
      if (!append_entry_line(line, entry)) continue;
      entry += "\r\n";
      files_.write(file, entry, location::entries_write);
    }
    files_.close(file, location::entries_close);
  }

  void append_trailer() {
    const FileHandle file = files_.open_for_appending(command_.output_path_as_typed,
                                                      AppendMode::plain, location::trailer_open);
    for (const std::string& line : trailer(command_.bbs_command_line)) {
      files_.write_line(file, line, location::trailer_write);
    }
    files_.close(file, location::trailer_close);
  }

  const BulletinCommand& command_;
  const std::string date_text_;
  const std::string key_;
  const int weekday_index_;
  OpenFiles& files_;
  std::string current_occasion_file_;
};

}  // namespace

RunOutcome run_bulletin(const BulletinCommand& command, Date today, OpenFiles& files,
                        Console& console, Keyboard& keyboard) {
  BulletinRun run(command, today, files);
  run.write_header();
  // The failure trap: armed from here to the end of the run.
  try {
    run.write_passes_and_trailer();
    return RunOutcome::completed;
  } catch (const Failure&) {
  } catch (const std::bad_alloc&) {
  }
  data_file_failure_report(run.current_occasion_file(), console, keyboard, files);
  return RunOutcome::data_file_failure;
}

}  // namespace anscbbs
