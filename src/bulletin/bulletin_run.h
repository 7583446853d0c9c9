#pragma once

#include "bulletin/calendar.h"
#include "bulletin/code_forms.h"
#include "bulletin/command_tail.h"
#include "platform/failure.h"
#include "platform/files/open_files.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace anscbbs {

// How a run ended, and for the data-file failure report what sent it there.
struct RunOutcome {
  // lost: the bulletin was written whole, but by the end the output path
  // named another file or none (another program renamed a file over it or
  // removed it), so no reader of the path will find it.
  enum class Ending { completed, lost, data_file_failure };
  Ending ending;
  FailureCause cause;
};

// The fixed location each failing step of a run carries.
struct RunLocations {
  Location bulletin_take, bulletin_release;
  Location header_create, header_write, header_close;
  Location occasion_open, occasion_read, occasion_close, occasion_line;
  Location entries_write, entries_close;
  Location trailer_write, trailer_close;
  Location report_close_files;
};

// One bulletin run for the given day: the bulletin file taken for this run
// alone and held through that one handle to its end: emptied, the header, a
// pass over the month file and one over the local file, each adding today's
// entry lines, then the trailer, and the bulletin let go. Each step's bytes
// are in the file when the step ends. Failures before the first pass are
// thrown; every later one ends in the data-file failure report, and only a
// failure of that report is thrown. Every line is written in the given form
// (BulletinTranslator).
RunOutcome run_bulletin(const BulletinCommand& command, const RunDay& day,
                        const RunLocations& locations, OpenFiles& files, Console& console,
                        Keyboard& keyboard, BulletinForm form = {});

}  // namespace anscbbs
