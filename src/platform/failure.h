#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace anscbbs {

// Where a failure happened: a fixed identifier of the failing step, shown by
// the general failure report as four and four upper-case hexadecimal digits.
struct Location {
  std::uint16_t segment;
  std::uint16_t offset;

  friend bool operator==(Location, Location) = default;
};

// "1A2B:0040" for {0x1A2B, 0x0040}.
std::string format_location(Location where);

// What failed and why, for the line on standard error that follows a
// report: the file as the program was given it (or "standard output"), and
// the reason in words, as the system gives it ("No such file or directory").
struct FailureCause {
  enum class Step { opening, reading_or_writing };
  std::string subject;  // empty when no file or stream is concerned
  Step step = Step::reading_or_writing;
  std::string reason;  // the failure text when left empty
  // The file, or a folder on its path, is not there: the line then says
  // where it was looked for.
  bool not_found = false;
};

// A failure of the run. It carries the text the reports show ("Disk full"),
// the step it happened in and its cause; it is thrown where the failure
// happens and caught only where a report stands.
class Failure : public std::runtime_error {
 public:
  // Without a cause, the failure text stands as the reason.
  Failure(std::string_view text, Location where, FailureCause cause = {});

  const std::string& text() const noexcept { return text_; }
  Location location() const noexcept { return location_; }
  const FailureCause& cause() const noexcept { return cause_; }
  // Names the file a failure of no file's own was met in (a line too long).
  void name_subject(std::string_view subject);

 private:
  std::string text_;
  Location location_;
  FailureCause cause_;
};

// The failure texts of the system's runtime that the program gives, byte for
// byte.
namespace failure_text {
inline constexpr std::string_view device_timeout = "Device timeout";
inline constexpr std::string_view device_io_error = "Device I/O error";
inline constexpr std::string_view disk_full = "Disk full";
inline constexpr std::string_view bad_file_name = "Bad file name";
inline constexpr std::string_view too_many_files = "Too many files";
inline constexpr std::string_view device_unavailable = "Device unavailable";
inline constexpr std::string_view permission_denied = "Permission denied";
inline constexpr std::string_view path_file_access_error = "Path/File access error";
inline constexpr std::string_view path_not_found = "Path not found";
// Never shown by the general failure report: a line longer than a text can
// hold, met only while the failure trap is armed.
inline constexpr std::string_view line_too_long = "String too long";
}  // namespace failure_text

}  // namespace anscbbs
