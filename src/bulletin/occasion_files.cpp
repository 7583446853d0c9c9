#include "bulletin/occasion_files.h"

#include "bulletin/calendar.h"

namespace anscbbs {

std::string month_file_name(int month) { return std::string(month_abbreviation(month)) + ".dat"; }

}  // namespace anscbbs
