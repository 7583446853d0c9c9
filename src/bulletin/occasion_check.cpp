#include "bulletin/occasion_check.h"

#include <algorithm>
#include <utility>

#include "bulletin/bulletin_layout.h"
#include "bulletin/calendar.h"
#include "bulletin/occasion_files.h"
#include "bulletin/occasion_line_format.h"
#include "platform/ascii_digits.h"
#include "platform/failure.h"
#include "platform/files/file_name_rules.h"
#include "platform/text/quoting.h"

namespace anscbbs {

namespace {

constexpr char continuation_mark = 'C';

// The cutter's failure is caught here and never reaches a report, so its
// location is never shown.
constexpr Location unreported{0, 0};

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Whether the last byte of a block that counts, 00h aside, is a line end;
// unchanged when the block holds nothing else.
bool ends_at_line_start(std::string_view bytes, bool before) {
  const auto last = bytes.find_last_not_of('\0');
  if (last == std::string_view::npos) return before;
  return bytes[last] == '\r' || bytes[last] == '\n';
}

}  // namespace

std::optional<int> month_of_file(std::string_view path) {
  const std::string_view name = last_path_component(path);
  for (int month = 1; month <= 12; ++month) {
    if (equal_without_case(name, month_file_name(month))) return month;
  }
  return std::nullopt;
}

OccasionFileCheck::OccasionFileCheck(std::optional<int> month_file_month, bool after_entries,
                                     HighBytes high_bytes, CodeForm codes)
    : month_(month_file_month),
      high_bytes_(high_bytes),
      codes_(codes),
      cutter_(unreported),
      seen_entry_(after_entries),
      hidden_cutter_(unreported) {}

std::string OccasionFileCheck::shown(std::string_view bytes) const {
  return quoted(bytes, high_bytes_);
}

void OccasionFileCheck::feed(std::string_view block) {
  if (cut_off_) return;
  if (mark_met_) {
    count_hidden_lines(block);
    return;
  }
  try {
    if (cutter_.feed(block, [this](std::string_view line) { check_line(line); })) {
      at_line_start_ = ends_at_line_start(block, at_line_start_);
      return;
    }
  } catch (const Failure&) {
    ++line_number_;
    error("line longer than " + std::to_string(max_line_length) +
          " characters: a run fails here, and the rest of the file is not checked");
    cut_off_ = true;
    return;
  }
  mark_met_ = true;
  const std::size_t mark = block.find('\x1A');
  mark_starts_line_ = ends_at_line_start(block.substr(0, mark), at_line_start_);
  count_hidden_lines(block.substr(mark + 1));
}

void OccasionFileCheck::count_hidden_lines(std::string_view block) {
  const auto count_line = [this](std::string_view line) {
    hidden_lines_ += line.empty() ? 0u : 1u;
  };
  while (!hidden_counted_) {
    try {
      if (hidden_cutter_.feed(block, count_line)) return;
    } catch (const Failure&) {
      ++hidden_lines_;  // a line too long to cut is one more line at least
      hidden_counted_ = true;
      return;
    }
    hidden_cutter_ = OccasionLineCutter(unreported);
    block.remove_prefix(block.find('\x1A') + 1);
  }
}

void OccasionFileCheck::finish() {
  if (cut_off_) return;
  if (mark_met_) {
    report_hidden_lines();
    return;
  }
  cutter_.finish([this](std::string_view line) { check_line(line); });
}

void OccasionFileCheck::report_hidden_lines() {
  if (!hidden_counted_) {
    try {
      hidden_cutter_.finish(
          [this](std::string_view line) { hidden_lines_ += line.empty() ? 0u : 1u; });
    } catch (const Failure&) {
      ++hidden_lines_;
    }
  }
  const std::size_t hidden = hidden_lines_;
  if (hidden == 0) return;
  // The mark stands on the line it ends, or at the start of the next one.
  if (mark_starts_line_) ++line_number_;
  error("end-of-file mark (1Ah) hides the " +
        (hidden == 1 ? std::string("line") : std::to_string(hidden) + " lines") +
        " after it: a run reads no further");
}

void OccasionFileCheck::check_line(std::string_view line) {
  ++line_number_;
  if (line.empty()) return;  // never selected, and harmless
  const bool first_entry = !seen_entry_;
  seen_entry_ = true;

  const bool continuation = line.size() >= occasion_line::mark.end() &&
                            occasion_line::mark.in(line)[0] == continuation_mark;
  if (!check_kind(line, continuation, first_entry)) return;
  check_date(line);
  if (!continuation) check_year_and_mark(line);
  check_text(line);
  if (const auto too_wide = too_wide_entry_line(line)) warning(*too_wide);
}

bool OccasionFileCheck::check_kind(std::string_view line, bool continuation, bool first_entry) {
  if (continuation) {
    if (first_entry) {
      error(
          "continuation line (C in column 10) comes first in the file: there is no line for "
          "it to continue");
    }
  } else {
    // A line of any other kind gives no bulletin line, whatever its other columns hold.
    const char kind = occasion_line::kind.in(line)[0];
    if (kind == 'b' || kind == 's') {
      error("kind letter " + shown({&kind, 1}) +
            " in column 1 is not upper-case: the line gives no bulletin line");
      return false;
    }
    if (kind != 'B' && kind != 'S') {
      error("kind letter " + shown({&kind, 1}) +
            " in column 1 is neither B nor S: the line gives no bulletin line");
      return false;
    }
    if (line.size() < occasion_line::mark.end()) {
      // Without all of columns 2-5 it never equals today's key; with them, the
      // missing mark counts as Saturday's, and the entry line has no text.
      const bool has_date = line.size() >= occasion_line::month_and_day.end();
      error("only " + std::to_string(line.size()) +
            (line.size() == 1 ? " character" : " characters") +
            ", fewer than the 10 columns before the text (LMMDDYYYYZ): " +
            (has_date ? "a run on a Saturday of its date writes an entry line with no text for it"
                      : "the line is never shown"));
      return false;
    }
  }
  return true;
}

void OccasionFileCheck::check_date(std::string_view line) {
  const std::string_view date = occasion_line::month_and_day.in(line);
  if (!all_ascii_digits(date)) {
    error("month and day " + shown(date) +
          " in columns 2-5 are not four digits MMDD: the line is never shown");
  } else if (const int month = two_digit_number(date); month < 1 || month > 12) {
    error("month and day " + shown(date) + " in columns 2-5 are no date: there is no month " +
          std::string(date.substr(0, 2)) + "; the line is never shown");
  } else if (const int day = two_digit_number(date.substr(2));
             day < 1 || day > most_days_in_month(month)) {
    error("month and day " + shown(date) + " in columns 2-5 are no date: month " +
          std::string(date.substr(0, 2)) + " has no day " + std::string(date.substr(2)) +
          "; the line is never shown");
  } else if (month_ && month != *month_) {
    error("month and day " + shown(date) + " in columns 2-5 are not in month " +
          (*month_ < 10 ? "0" : "") + std::to_string(*month_) +
          ": the month file is read only in its month, so the line is never shown");
  }
}

void OccasionFileCheck::check_year_and_mark(std::string_view line) {
  const std::string_view year = occasion_line::year.in(line);
  if (!all_ascii_digits(year) && year != "    ") {
    error("year " + shown(year) +
          " in columns 6-9 is neither four digits nor four blanks: the bulletin shows it as it "
          "stands");
  }
  const char mark = occasion_line::mark.in(line)[0];
  if (mark == '8' || mark == '9') {
    error("mark " + shown({&mark, 1}) +
          " in column 10 is not a blank, 1-7 or C: the line is never shown");
  } else if (mark != ' ' && (mark < '1' || mark > '7')) {
    error("mark " + shown({&mark, 1}) +
          " in column 10 is not a blank, 1-7 or C: the line is shown on Saturdays only");
  }
}

void OccasionFileCheck::check_text(std::string_view line) {
  const std::string_view text = occasion_line::text.in(line);
  const auto text_at = [&](std::size_t index) {
    return std::to_string(occasion_line::text.column + index);
  };
  if (const auto tab = text.find('\t'); tab != std::string_view::npos) {
    warning("tab in the text at column " + text_at(tab) + ": the bulletin carries it as it stands");
  }
  const auto control =
      std::find_if(text.begin(), text.end(), [](char c) { return c != '\t' && is_control(c); });
  if (control != text.end()) {
    const auto at = static_cast<std::size_t>(control - text.begin());
    warning("control byte " + escaped_byte(*control) + " in the text at column " + text_at(at) +
            ": the bulletin carries it as it stands");
  }
  if (auto code_warning = at_x_code_warning(text, high_bytes_)) warning(std::move(*code_warning));
  if (auto unwritable = unwritable_text_warning(codes_, text, high_bytes_)) {
    warning(std::move(*unwritable));
  }
  if (auto package_code = package_code_warning(codes_, text, high_bytes_)) {
    warning(std::move(*package_code));
  }
}

}  // namespace anscbbs
