#pragma once

// The reading of occasion files, the one header the rest of the program
// includes: what a pass over one occasion file needs. OccasionLineCutter cuts
// a file into lines as a run does, block by block; OccasionFilePass keeps
// today's lines of one file while it is read, in PackedLines. The byte scans
// they are built on (line_scanners.h) stay inside this folder.

#include "bulletin/reading/occasion_file_pass.h"
#include "bulletin/reading/occasion_line_cutter.h"
#include "bulletin/reading/packed_lines.h"
