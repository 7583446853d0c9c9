#pragma once

#include <string_view>

namespace anscbbs {

// The standard handles as the Windows bodies write to them. A handle is the
// system's HANDLE, kept as void* so that this header needs no <windows.h>.
enum class StandardHandle { input, output, error };

// The handle, or nullptr when the program has none (a closed or absent one).
void* standard_handle(StandardHandle which);

// Whether the handle is a console (GetConsoleMode answers for it).
bool is_console(void* handle);

// Writes all of the bytes. To a console, the bytes are UTF-8 and go as
// UTF-16 through WriteConsoleW, whatever the console's code page; to
// anything else, as they are through WriteFile. Returns 0, or the
// GetLastError code of the write that failed.
unsigned long write_all_to_handle(void* handle, std::string_view bytes);

}  // namespace anscbbs
