#include "bulletin/occasion_files.h"

#include "bulletin/calendar.h"

namespace anscbbs {

std::string month_file_name(int month) { return std::string(month_abbreviation(month)) + ".dat"; }

std::vector<std::string> occasion_file_names() {
  std::vector<std::string> names{std::string(local_file_name)};
  for (int month = 1; month <= 12; ++month) names.push_back(month_file_name(month));
  return names;
}

}  // namespace anscbbs
