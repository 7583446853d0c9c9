#pragma once

#include <string>

#include "bulletin/calendar.h"
#include "bulletin/code_forms.h"
#include "platform/failure.h"
#include "platform/files/open_files.h"

namespace anscbbs {

// What a bulletin run is asked for: the output path is the command tail's
// first word, the BBS command line everything after that one blank.
struct BulletinRunCommand {
  std::string output_path;       // in the case the user typed it, as the file is opened
  std::string bbs_command_line;  // upper case, may be empty
};

// How a run ended, and for the data-file failure report what sent it there.
struct BulletinRunOutcome {
  // lost: the bulletin was written whole, but by the end the output path
  // named another file or none (another program renamed a file over it or
  // removed it), so no reader of the path will find it.
  enum class Ending { completed, lost, data_file_failure };
  Ending ending;
  FailureCause cause;
  // For data_file_failure: the current occasion file when the run failed,
  // the name the report shows.
  std::string occasion_file;
};

// The fixed location each failing step of a run carries.
struct BulletinRunLocations {
  Location bulletin_take, bulletin_release;
  Location header_create, header_write, header_close;
  Location occasion_open, occasion_read, occasion_close, occasion_line;
  Location entries_write, entries_close;
  Location trailer_write, trailer_close;
};

// One bulletin run for the given day: the bulletin file taken for this run
// alone and held through that one handle to its end: emptied, the header, a
// pass over the month file and one over the local file, each adding today's
// entry lines, then the trailer, and the bulletin let go. Each step's bytes
// are in the file when the step ends. Failures before the first pass are
// thrown; every later one, and exhausted memory, ends the run as a
// data-file failure, the files it holds left open for the report to close.
// Every line is written in the given form (BulletinTranslator).
BulletinRunOutcome bulletin_run(const BulletinRunCommand& command, const RunDay& day,
                                const BulletinRunLocations& locations, OpenFiles& files,
                                BulletinForm form = {});

}  // namespace anscbbs
