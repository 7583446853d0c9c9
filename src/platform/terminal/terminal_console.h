#pragma once

#include <string>

#include "platform/failure.h"
#include "platform/terminal/console.h"
#include "platform/terminal/terminal_abilities.h"

namespace anscbbs {

// The console on standard output. On a terminal that can move its cursor it
// speaks ECMA-48 (the sequences of platform/terminal_sequences.h: the
// console's colours, clearing, cursor moves, the bell); on one that cannot, it
// writes the texts, line ends and the bell. On either it keeps pieces of text
// whole within its real width. On anything else (a pipe, a file, cron) it
// writes the texts and line ends only, lines as they are, since a log has no
// width. Texts are CP437, written in the terminal's character set.
class TerminalConsole final : public Console {
 public:
  // A failed write throws a Failure carrying write_at.
  TerminalConsole(TerminalAbilities abilities, Location write_at);

  void set_up() override;
  void write(std::string_view text) override;
  void draw(std::string_view bytes, int column_after) override;
  void end_line() override;
  void move_to(int row, int column) override;
  void bell() override;
  int rows() const override;
  int columns() const override;
  void finish() override;
  bool is_terminal() const override { return abilities_.is_terminal; }
  TerminalControl control() const override { return abilities_.control; }

 private:
  void emit(std::string_view bytes);

  TerminalAbilities abilities_;
  Location write_at_;
  bool colours_set_ = false;
  int column_ = 1;  // where the cursor stands, as far as the program moved it
};

}  // namespace anscbbs
