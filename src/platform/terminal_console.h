#pragma once

#include <string>

#include "platform/console.h"
#include "platform/failure.h"

namespace anscbbs {

// The console on standard output. On a terminal it speaks ECMA-48; on
// anything else (a pipe, a file, cron) it writes the texts and line ends only.
class TerminalConsole final : public Console {
 public:
  // What this console emits, and nothing more:
  //   ESC [ 0 ; 93 ; 44 m   bright yellow on blue (left out when NO_COLOR is set)
  //   ESC [ 2 J             clear the screen in the current colours
  //   ESC [ row ; col H     move the cursor (ESC [ H: top-left corner)
  //   ESC [ 0 m             the terminal's own colours again, at the end
  //   BEL                   the bell
  static constexpr std::string_view yellow_on_blue = "\x1b[0;93;44m";
  static constexpr std::string_view clear_screen = "\x1b[2J\x1b[H";
  static constexpr std::string_view reset_attributes = "\x1b[0m";

  // A failed write throws a Failure carrying write_at.
  explicit TerminalConsole(Location write_at);

  void set_up() override;
  void write(std::string_view text) override;
  void end_line() override;
  void move_to(int row, int column) override;
  void bell() override;
  int rows() const override;
  int columns() const override;
  void finish() override;
  bool is_terminal() const override { return terminal_; }

  bool uses_colour() const { return colour_; }

 private:
  void emit(std::string_view bytes);

  Location write_at_;
  bool terminal_;
  bool colour_;
  bool attributes_set_ = false;
};

}  // namespace anscbbs
