#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/code_forms.h"
#include "bulletin/reading/occasion_reading.h"
#include "platform/text/quoting.h"

namespace anscbbs {

// Something a run would do with a line that its writer did not mean. An
// error keeps the line out of the bulletin, or shows it wrong, or fails the
// run; a warning is a byte the bulletin carries as it stands.
struct OccasionProblem {
  enum class Severity { error, warning };

  std::size_t line;  // counted from 1, as a run cuts the file into lines
  Severity severity;
  std::string message;

  friend bool operator==(const OccasionProblem&, const OccasionProblem&) = default;
};

// The month (1 to 12) whose month file a path names, its last component
// compared without regard to letter case ("/srv/bbs/MAR.DAT" is 3); nothing
// for any other file.
std::optional<int> month_of_file(std::string_view path);

// Checks one occasion file as it is fed, block by block, cutting it into
// lines exactly as a run does. A month file's lines must also be of its month.
// Text that the bulletin's form of colour codes reads as a code of its own,
// and has no way to write as text, is warned of.
class OccasionFileCheck {
 public:
  // after_entries: entry lines come before the first line fed, as they do
  // for a line appended to a file that holds some. high_bytes: whether the
  // messages quote a line's bytes 80h-FFh as \xNN or keep them, for a reader
  // that shows them as CP437's characters; control bytes are always \xNN, so
  // that a line's bytes can neither break a message's line nor talk to the
  // terminal. codes: the form the bulletin is written in, for the warnings
  // of text that form would read as a code.
  explicit OccasionFileCheck(std::optional<int> month_file_month, bool after_entries = false,
                             HighBytes high_bytes = HighBytes::escaped,
                             CodeForm codes = CodeForm::at_x);

  // The next block of the file.
  void feed(std::string_view block);
  // The physical end of the file.
  void finish();

  // In line order; complete after finish(). Empty when they are handed on.
  const std::vector<OccasionProblem>& problems() const { return problems_; }
  // Hands each problem to on_problem as it is found, in line order, instead
  // of keeping it: the check of a file of any size takes the same memory.
  void hand_problems_to(std::function<void(const OccasionProblem&)> on_problem) {
    on_problem_ = std::move(on_problem);
  }

 private:
  void check_line(std::string_view line);
  // The rule groups of a line, in its columns' order. check_kind is false
  // when the line's kind or length leaves nothing more to check.
  bool check_kind(std::string_view line, bool continuation, bool first_entry);
  void check_date(std::string_view line);
  void check_year_and_mark(std::string_view line);
  void check_text(std::string_view line);
  void error(std::string message) { report(OccasionProblem::Severity::error, std::move(message)); }
  void warning(std::string message) {
    report(OccasionProblem::Severity::warning, std::move(message));
  }
  void report(OccasionProblem::Severity severity, std::string message) {
    OccasionProblem problem{line_number_, severity, std::move(message)};
    if (on_problem_) {
      on_problem_(problem);
    } else {
      problems_.push_back(std::move(problem));
    }
  }
  // The bytes after the end-of-file mark, cut into lines as they come.
  void count_hidden_lines(std::string_view block);
  void report_hidden_lines();
  // A line's bytes as a message quotes them.
  std::string shown(std::string_view bytes) const;

  std::optional<int> month_;
  HighBytes high_bytes_;
  CodeForm codes_;
  OccasionLineCutter cutter_;
  std::vector<OccasionProblem> problems_;
  std::function<void(const OccasionProblem&)> on_problem_;
  std::size_t line_number_ = 0;  // of the line being checked
  bool seen_entry_ = false;      // a non-empty line came before
  bool cut_off_ = false;         // a line too long ended the checking
  bool mark_met_ = false;        // the end-of-file mark, and so the end of the run's reading
  bool mark_starts_line_ = false;
  bool at_line_start_ = true;  // the last byte fed, 00h aside, was a line end (or none came)
  // The lines with something in them that the bytes after the mark hold, cut
  // as a run would cut them were it to read on; a further mark starts the
  // cutting afresh, and a line too long to cut is the last one counted.
  OccasionLineCutter hidden_cutter_;
  std::size_t hidden_lines_ = 0;
  bool hidden_counted_ = false;  // a line too long ended the count
};

}  // namespace anscbbs
