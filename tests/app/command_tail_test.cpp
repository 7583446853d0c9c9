#include "app/command_tail.h"

#include <gtest/gtest.h>

#include <string>

#include "app/mode.h"

namespace anscbbs {
namespace {

struct TailCase {
  const char* command_line;
  Mode mode;
  const char* output_path;
  const char* bbs_command_line;
};

TEST(CommandTail, FormsTheTailAndSplitsIt) {
  const TailCase cases[] = {
      {"", Mode::usage, "", ""},
      {"     ", Mode::usage, "", ""},
      {"add", Mode::add, "", ""},
      {"Add", Mode::add, "", ""},
      {"  ADD", Mode::add, "", ""},
      {"ADD X", Mode::bulletin_run, "ADD", "X"},
      {"add ", Mode::bulletin_run, "add", ""},
      {"ADDX", Mode::bulletin_run, "ADDX", ""},
      {"today.txt door /n", Mode::bulletin_run, "today.txt", "DOOR /N"},
      {"  today.txt runbbs", Mode::bulletin_run, "today.txt", "RUNBBS"},
      {"out  cmd", Mode::bulletin_run, "out", " CMD"},
      {"out\tcmd x", Mode::bulletin_run, "out\tcmd", "X"},
      {"\tout cmd", Mode::bulletin_run, "\tout", "CMD"},
      {"/srv/bbs/Today.txt", Mode::bulletin_run, "/srv/bbs/Today.txt", ""},
      {"out cmd  ", Mode::bulletin_run, "out", "CMD  "},
      {"out caf\xc3\xa9", Mode::bulletin_run, "out", "CAF\xc3\xa9"},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.command_line + "'");
    const CommandTail tail = form_command_tail(c.command_line);
    ASSERT_EQ(choose_mode(tail), c.mode);
    if (c.mode != Mode::bulletin_run) continue;
    const BulletinRunCommand command = split_command_tail(tail);
    EXPECT_EQ(command.output_path, c.output_path);
    EXPECT_EQ(command.bbs_command_line, c.bbs_command_line);
  }
}

}  // namespace
}  // namespace anscbbs
