#pragma once

namespace anscbbs {

// The PC palette numbers red and blue the other way round from ECMA-48 (PC 1
// is blue, SGR 31 is red); both put the bright colours after the normal
// eight. The table is its own inverse.
inline constexpr int ecma_order[] = {0, 4, 2, 6, 1, 5, 3, 7};

// A PC colour 0-15 as ECMA-48 numbers it.
constexpr int ecma_colour(int pc_colour) { return (pc_colour & 8) | ecma_order[pc_colour % 8]; }

}  // namespace anscbbs
