#include "app/occasion_file_guard.h"

#include <vector>

#include "bulletin/occasion_files.h"
#include "platform/files/file_identity.h"

namespace anscbbs {

std::optional<std::string> occasion_file_named_by(std::string_view bulletin_path) {
  std::vector<std::string> occasion_files{std::string(local_file_name)};
  for (int month = 1; month <= 12; ++month) occasion_files.push_back(month_file_name(month));
  return first_naming_one_file(bulletin_path, occasion_files);
}

}  // namespace anscbbs
