#include "platform/terminal/win32_console_state.h"

#include <windows.h>

#include "platform/terminal/terminal_sequences.h"
#include "platform/win32_standard_handles.h"

namespace anscbbs::console_state {

std::atomic<unsigned long> saved_input_mode{0};
std::atomic<bool> raw_active{false};
std::atomic<unsigned long> saved_output_mode{0};
std::atomic<bool> output_mode_changed{false};
std::atomic<bool> reset_colours{false};

void restore_console() {
  if (raw_active.exchange(false)) {
    void* const input = standard_handle(StandardHandle::input);
    SetConsoleMode(input, saved_input_mode.load());
    FlushConsoleInputBuffer(input);
  }
  void* const output = standard_handle(StandardHandle::output);
  // The reset is a sequence: written while the output mode still reads them.
  if (reset_colours.exchange(false)) {
    write_all_to_handle(output, terminal_sequence::reset_colours);
  }
  if (output_mode_changed.exchange(false)) SetConsoleMode(output, saved_output_mode.load());
}

}  // namespace anscbbs::console_state
