// The reading and selection of an occasion file alone, on data in memory,
// beside a floor that only finds the line ends of the same bytes with memchr.
//
//   anscbbs_reader_benchmark [--smoke] [Google Benchmark flags]
//
// --smoke runs every benchmark once on 64 KiB and fails when the selection
// keeps other lines than the generator put on the date.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "benchmark_main.h"
#include "bulletin/reading/occasion_line_cutter.h"
#include "occasion_generator.h"
#include "run_selection.h"

namespace {

using namespace anscbbs;

constexpr Date today = bench::benchmark_day;
constexpr std::size_t block_size = bench::run_block_size;
constexpr double bytes_per_line = 50;  // about what the generator writes

bool any_wrong = false;  // a benchmark saw other lines than the generator made

struct Data {
  std::string bytes;
  bench::GeneratorCounts counts;
};

// Generated once per size and share, and kept for the whole run.
const Data& data(std::size_t bytes, int share_percent) {
  static std::map<std::pair<std::size_t, int>, Data> made;
  auto [entry, fresh] = made.try_emplace({bytes, share_percent});
  if (fresh) {
    bench::GeneratorOptions options;
    options.lines = static_cast<std::size_t>(static_cast<double>(bytes) / bytes_per_line);
    options.share = share_percent / 100.0;
    options.date = today;
    entry->second.bytes = bench::generate_occasions(options, &entry->second.counts);
  }
  return entry->second;
}

void count_bytes(benchmark::State& state, const Data& data) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(data.bytes.size()));
  state.counters["lines"] = static_cast<double>(data.counts.lines);
}

void memchr_floor(benchmark::State& state, std::size_t bytes, int share_percent) {
  const Data& file = data(bytes, share_percent);
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* next = file.bytes.data();
    const char* const last = next + file.bytes.size();
    while (const void* found = std::memchr(next, '\n', static_cast<std::size_t>(last - next))) {
      next = static_cast<const char*>(found) + 1;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  count_bytes(state, file);
}

// What a bulletin run does with the blocks it reads, without the reading.
void reader_and_selection(benchmark::State& state, std::size_t bytes, int share_percent) {
  const Data& file = data(bytes, share_percent);
  const bench::RunSelection selection(today);
  std::size_t selected = 0;
  for (auto _ : state) {
    selected = selection.count(file.bytes);
    benchmark::DoNotOptimize(selected);
  }
  if (selected != file.counts.selected) {
    any_wrong = true;
    state.SkipWithError(("selected " + std::to_string(selected) + " lines, the generator put " +
                         std::to_string(file.counts.selected) + " on the date")
                            .c_str());
  }
  count_bytes(state, file);
}

// A file of 00h bytes alone, which the cutting drops: to be read at least as
// fast as a text file of the same size.
void nul_bytes(benchmark::State& state, std::size_t bytes) {
  const std::string file(bytes, '\0');
  const bench::RunSelection selection(today);
  std::size_t selected = 0;
  for (auto _ : state) {
    // Kept through a constant: with the variable itself, a GCC 12 build
    // read it uninitialised after DoNotOptimize (valgrind showed it).
    const std::size_t count = selection.count(file);
    benchmark::DoNotOptimize(count);
    selected = count;
  }
  if (selected != 0) {
    any_wrong = true;
    state.SkipWithError("lines selected from 00h bytes");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}

// The cutting alone, every line handed to a sink that only counts.
void cutter_only(benchmark::State& state, std::size_t bytes, int share_percent) {
  const Data& file = data(bytes, share_percent);
  std::size_t lines = 0;
  for (auto _ : state) {
    OccasionLineCutter cutter{Location{}};
    lines = 0;
    const auto on_line = [&](std::string_view) { ++lines; };
    const std::string_view all = file.bytes;
    bool open = true;
    for (std::size_t at = 0; open && at < all.size(); at += block_size) {
      open = cutter.feed(all.substr(at, block_size), on_line);
    }
    if (open) cutter.finish(on_line);
    benchmark::DoNotOptimize(lines);
  }
  if (lines != file.counts.lines) {
    any_wrong = true;
    state.SkipWithError("the cutter counted other lines");
  }
  count_bytes(state, file);
}

void register_all(const std::vector<std::pair<std::string, std::size_t>>& sizes,
                  const std::vector<int>& shares) {
  for (const auto& [size_name, bytes] : sizes) {
    for (int share : shares) {
      const std::string suffix = "/" + size_name + "/" + std::to_string(share) + "%";
      benchmark::RegisterBenchmark(("memchr_floor" + suffix).c_str(), memchr_floor, bytes, share);
      benchmark::RegisterBenchmark(("reader_and_selection" + suffix).c_str(), reader_and_selection,
                                   bytes, share);
      benchmark::RegisterBenchmark(("cutter_only" + suffix).c_str(), cutter_only, bytes, share);
    }
    benchmark::RegisterBenchmark(("nul_bytes/" + size_name + "/00h").c_str(), nul_bytes, bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return anscbbs::bench::run_benchmarks(
      argc, argv,
      [](bool smoke) {
        if (smoke) {
          register_all({{"64KiB", 64 * 1024}}, {1, 50});
        } else {
          register_all({{"1MB", 1'000'000}, {"100MB", 100'000'000}}, {1, 50});
        }
      },
      any_wrong);
}
