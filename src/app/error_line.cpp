#include "app/error_line.h"

#include "platform/files/file_name_rules.h"
#include "platform/files/working_directory.h"
#include "platform/text/quoting.h"

namespace anscbbs {

namespace {

bool is_relative(std::string_view path) { return !is_absolute_path(path); }

// The folder in words, for a directory the system can no longer name.
std::string folder_text(std::string_view current_folder) {
  return current_folder.empty() ? std::string("the current folder") : shown_name(current_folder);
}

}  // namespace

std::string error_line(std::string_view message) { return "anscbbs: " + std::string(message); }

std::string write_error_message(const std::system_error& error) {
  return "write error: " + error.code().message();
}

void tell_error(std::ostream& errors, std::string_view message) {
  errors << error_line(message) << '\n' << std::flush;
}

std::string failure_reason_line(const FailureCause& cause, std::string_view current_folder) {
  std::string line = error_line("");
  if (cause.subject.empty()) return line + cause.reason;
  // Where it looked is what a sysop needs when a file is missing, under cron
  // or a unit whose folder may not be the one intended.
  if (cause.step == FailureCause::Step::opening && cause.not_found) {
    line += "cannot open " + shown_name(cause.subject);
    if (is_relative(cause.subject)) line += " in " + folder_text(current_folder);
    return line + ": " + cause.reason;
  }
  return line + shown_name(cause.subject) + ": " + cause.reason;
}

std::string created_file_line(std::string_view name, std::string_view current_folder) {
  std::string line = error_line("created " + shown_name(name));
  if (is_relative(name)) line += " in " + folder_text(current_folder);
  return line;
}

void tell_failure_reason(const FailureCause& cause, std::ostream& errors) {
  errors << failure_reason_line(cause, current_directory()) << '\n' << std::flush;
}

void tell_created_file(std::string_view name, std::ostream& errors) {
  errors << created_file_line(name, current_directory()) << '\n' << std::flush;
}

}  // namespace anscbbs
