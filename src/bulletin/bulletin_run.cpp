#include "bulletin/bulletin_run.h"

#include <array>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "bulletin/bulletin_layout.h"
#include "bulletin/occasion_files.h"
#include "bulletin/reading/occasion_reading.h"

namespace anscbbs {

namespace {

constexpr std::size_t read_block_size = 64 * 1024;

// The two passes: the occasion file each reads, the name the data-file report
// shows from that file's end on, and whether its entries go under the local
// heading. The report names local.dat as soon as the month file has been read
// to its end, while its entries are still appended: the old program switched
// its current occasion file there.
enum class OccasionFile { month_file, local_file };
struct Pass {
  OccasionFile reads;
  std::string_view named_from_its_end;
  bool local_section;
};
constexpr std::array<Pass, 2> passes = {
    Pass{OccasionFile::month_file, local_file_name, false},
    Pass{OccasionFile::local_file, local_file_name, true},
};

class BulletinRun {
 public:
  BulletinRun(const BulletinRunCommand& command, const RunDay& day, const BulletinRunLocations& at,
              OpenFiles& files, BulletinForm form)
      : command_(command), day_(day), at_(at), files_(files), translator_(form) {}

  // Two runs into one bulletin file (a timer and a hand-started run, two
  // nodes on one folder) would interleave their steps: the second waits here
  // until the first has let the file go. Every step writes through this one
  // handle, so the run's bytes go to the file it locked whatever happens to
  // its name meanwhile; the writing position is the run's own, right behind
  // its last byte.
  void take_bulletin() {
    bulletin_ = files_.take_exclusively(command_.output_path, at_.bulletin_take);
  }

  void write_header() {
    files_.empty(bulletin_, at_.header_create);
    for (const std::string& line : header_block(day_.header)) {
      files_.write_line(bulletin_, in_form(line), at_.header_write);
    }
    files_.write_out(bulletin_, at_.header_close);
  }

  // The two passes and the trailer, all under the failure trap; false when
  // the output path no longer names the file written.
  bool write_passes_and_trailer() {
    for (const Pass& pass : passes) {
      current_occasion_file_ =
          pass.reads == OccasionFile::month_file ? day_.month_file : std::string(local_file_name);
      const PackedLines selected = select_from_current_file();
      current_occasion_file_ = pass.named_from_its_end;
      append_entries(pass, selected);
    }
    append_trailer();
    const bool found = files_.names(command_.output_path, bulletin_);
    files_.close(bulletin_, at_.bulletin_release);
    return found;
  }

  // The name the data-file failure report shows; empty before the first pass.
  const std::string& current_occasion_file() const { return current_occasion_file_; }

 private:
  PackedLines select_from_current_file() {
    const FileHandle file = files_.open_for_reading(current_occasion_file_, at_.occasion_open);
    // Lines are cut and selected where they lie in the block; only the
    // selected ones are copied, packed together until the file's end.
    OccasionFilePass selection(day_.key, day_.weekday_index, at_.occasion_line);
    // Left as it comes from the allocator: a small file's read touches only
    // the pages it fills.
    if (!block_) block_ = std::make_unique_for_overwrite<char[]>(read_block_size);
    try {
      for (;;) {
        const std::size_t got =
            files_.read(file, std::span<char>(block_.get(), read_block_size), at_.occasion_read);
        if (got == 0) {
          selection.finish();
          break;
        }
        if (!selection.feed(std::string_view(block_.get(), got))) break;
      }
    } catch (Failure& failure) {
      // A line too long is a failure of the file's contents, not of a call.
      failure.name_subject(current_occasion_file_);
      throw;
    }
    files_.close(file, at_.occasion_close);
    return std::move(selection.selected());
  }

  void append_entries(const Pass& pass, const PackedLines& selected) {
    if (pass.local_section && !selected.empty()) {
      files_.write_line(bulletin_, " ", at_.entries_write);
      files_.write_line(bulletin_, in_form(local_section_heading), at_.entries_write);
    }
    std::string entry;
    for (const std::string_view line : selected) {
      entry.clear();
      if (!append_entry_line(line, entry)) continue;
      if (!translator_.unchanged()) {
        translated_.clear();
        translator_.append(entry, translated_);
        entry.swap(translated_);
      }
      entry += "\r\n";
      files_.write(bulletin_, entry, at_.entries_write);
    }
    files_.write_out(bulletin_, at_.entries_close);
  }

  void append_trailer() {
    const std::vector<std::string> lines = trailer(command_.bbs_command_line);
    for (const std::string& line : lines) {
      files_.write_line(bulletin_, in_form(line, &line == &lines.back()), at_.trailer_write);
    }
    files_.write_out(bulletin_, at_.trailer_close);
  }

  // A line in the bulletin's form (the file's last line with the form's
  // file end): the line itself for the "@X" form.
  std::string_view in_form(std::string_view line, bool last_line = false) {
    if (translator_.unchanged()) return line;
    translated_.clear();
    if (last_line) {
      translator_.append_last_line(line, translated_);
    } else {
      translator_.append(line, translated_);
    }
    return translated_;
  }

  const BulletinRunCommand& command_;
  const RunDay& day_;
  const BulletinRunLocations& at_;
  OpenFiles& files_;
  std::string current_occasion_file_;
  FileHandle bulletin_ = -1;
  std::unique_ptr<char[]> block_;  // the read block of both passes
  BulletinTranslator translator_;
  std::string translated_;
};

}  // namespace

BulletinRunOutcome bulletin_run(const BulletinRunCommand& command, const RunDay& day,
                                const BulletinRunLocations& locations, OpenFiles& files,
                                BulletinForm form) {
  BulletinRun run(command, day, locations, files, form);
  run.take_bulletin();
  run.write_header();
  // The failure trap: armed from here to the end of the run.
  FailureCause cause;
  try {
    const bool found = run.write_passes_and_trailer();
    return {
        found ? BulletinRunOutcome::Ending::completed : BulletinRunOutcome::Ending::lost, {}, {}};
  } catch (const Failure& failure) {
    cause = failure.cause();
  } catch (const std::bad_alloc&) {
    cause.reason = "memory exhausted";
  }
  return {BulletinRunOutcome::Ending::data_file_failure, cause, run.current_occasion_file()};
}

}  // namespace anscbbs
