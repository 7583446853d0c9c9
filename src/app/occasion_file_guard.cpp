#include "app/occasion_file_guard.h"

#include "bulletin/occasion_files.h"
#include "platform/file_identity.h"

namespace anscbbs {

std::optional<std::string> occasion_file_named_by(std::string_view bulletin_path) {
  if (names_one_file(bulletin_path, local_file_name)) return std::string(local_file_name);
  for (int month = 1; month <= 12; ++month) {
    const std::string month_file = month_file_name(month);
    if (names_one_file(bulletin_path, month_file)) return month_file;
  }
  return std::nullopt;
}

}  // namespace anscbbs
