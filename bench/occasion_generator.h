#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bulletin/calendar.h"

namespace anscbbs::bench {

// What an occasion file for measurements looks like.
struct GeneratorOptions {
  std::size_t lines = 400;
  double share = 0.01;     // of the lines, the ones selected on `date`
  Date date{1996, 3, 5};   // the day the file is read on; its month is the file's
  std::uint64_t seed = 1;  // the same seed gives the same bytes
  std::string_view line_end = "\r\n";
};

struct GeneratorCounts {
  std::size_t lines = 0;
  std::size_t selected = 0;  // lines the selection keeps on `date`
  std::size_t bytes = 0;
};

// Writes an occasion file of exactly options.lines lines, in pieces of a few
// KiB handed to `out`: entry lines of both kinds with and without a year,
// every weekday mark, continuation lines, texts of 8 to 60 characters. The
// lines on the date are exactly those the selection keeps on it.
GeneratorCounts generate_occasions(const GeneratorOptions& options,
                                   const std::function<void(std::string_view)>& out);

// The whole file as one string (for benchmarks on data in memory).
std::string generate_occasions(const GeneratorOptions& options, GeneratorCounts* counts = nullptr);

}  // namespace anscbbs::bench
