#pragma once

#include "add/add_line.h"
#include "bulletin/bulletin_run.h"
#include "platform/failure.h"

namespace anscbbs::location {

// One fixed identifier per step that can fail, the one list of them. The
// values are arbitrary but must never change: sysops quote them when they
// report a problem. 1300:0010 and 1400:0010 belong to no step, and no step
// is to take them.
inline constexpr Location console_write{0x1000, 0x0020};
inline constexpr Location keyboard_read{0x1000, 0x0030};
inline constexpr Location ending_close_files{0x1000, 0x0040};
inline constexpr Location unexpected_failure{0x1000, 0x0050};

inline constexpr Location bulletin_take{0x1100, 0x0008};
inline constexpr Location bulletin_release{0x1400, 0x0040};
inline constexpr Location header_create{0x1100, 0x0010};
inline constexpr Location header_write{0x1100, 0x0020};
inline constexpr Location header_close{0x1100, 0x0030};

inline constexpr Location occasion_open{0x1200, 0x0010};
inline constexpr Location occasion_read{0x1200, 0x0020};
inline constexpr Location occasion_close{0x1200, 0x0030};
inline constexpr Location occasion_line{0x1200, 0x0040};

inline constexpr Location entries_write{0x1300, 0x0020};
inline constexpr Location entries_close{0x1300, 0x0030};

inline constexpr Location trailer_write{0x1400, 0x0020};
inline constexpr Location trailer_close{0x1400, 0x0030};

inline constexpr Location report_close_files{0x1500, 0x0010};

inline constexpr Location add_open{0x2100, 0x0010};
inline constexpr Location add_write{0x2100, 0x0020};
inline constexpr Location add_close{0x2100, 0x0030};

// The same, as the bulletin run and ADD's line take them.
inline constexpr BulletinRunLocations bulletin_run{
    .bulletin_take = bulletin_take,
    .bulletin_release = bulletin_release,
    .header_create = header_create,
    .header_write = header_write,
    .header_close = header_close,
    .occasion_open = occasion_open,
    .occasion_read = occasion_read,
    .occasion_close = occasion_close,
    .occasion_line = occasion_line,
    .entries_write = entries_write,
    .entries_close = entries_close,
    .trailer_write = trailer_write,
    .trailer_close = trailer_close,
};
inline constexpr AddLineLocations add_line{
    .open = add_open, .write = add_write, .close = add_close};

}  // namespace anscbbs::location
