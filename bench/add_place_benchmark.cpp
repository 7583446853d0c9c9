// How fast ADD finds where its line goes in a large local.dat, beside how
// fast a bulletin run reads the same bytes:
//   - add_place_file: the whole open of ADD's append (lock, scan, place) on a
//     file in a temporary folder, in the page cache, without the write;
//   - whole_line_place: the scan alone, the bytes in memory fed in 64 KiB
//     blocks, as the open feeds them;
//   - run_reader: the cutting and selection of a bulletin run on the same
//     bytes in memory.
// Each on a generated file, and on one whose second half is a padding of 1Ah
// bytes (ADD then reads past the first 1Ah, the run stops at it).
//
//   anscbbs_add_place_benchmark [--smoke] [Google Benchmark flags]
//
// --smoke runs every benchmark once on 64 KiB and fails when a place found
// is not the one the bytes give.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "benchmark_main.h"
#include "occasion_generator.h"
#include "platform/files/end_of_file_mark.h"
#include "platform/files/posix_file_system.h"
#include "run_selection.h"

namespace {

using namespace anscbbs;

constexpr Date today = bench::benchmark_day;
constexpr std::size_t block_size = bench::run_block_size;
constexpr double bytes_per_line = 50;  // about what the generator writes

bool any_wrong = false;

enum class Shape { text, padded };

struct Data {
  std::string bytes;
  std::size_t place = 0;  // where ADD's line goes
};

const Data& data(std::size_t bytes, Shape shape) {
  static std::map<std::pair<std::size_t, Shape>, Data> made;
  auto [entry, fresh] = made.try_emplace({bytes, shape});
  if (fresh) {
    const std::size_t text_bytes = shape == Shape::text ? bytes : bytes / 2;
    bench::GeneratorOptions options;
    options.lines = static_cast<std::size_t>(static_cast<double>(text_bytes) / bytes_per_line);
    options.date = today;
    entry->second.bytes = bench::generate_occasions(options);
    entry->second.place = entry->second.bytes.size();
    if (shape == Shape::padded) entry->second.bytes.append(bytes - text_bytes, end_of_file_mark);
  }
  return entry->second;
}

void count_bytes(benchmark::State& state, const Data& file) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.bytes.size()));
}

void check_place(benchmark::State& state, std::size_t found, const Data& file) {
  if (found == file.place) return;
  any_wrong = true;
  state.SkipWithError(
      ("placed at " + std::to_string(found) + ", not at " + std::to_string(file.place)).c_str());
}

// A temporary folder made the current one while it lives, holding local.dat.
class Folder {
 public:
  explicit Folder(const std::string& local) {
    std::string name = (std::filesystem::temp_directory_path() / "anscbbs-bench-XXXXXX").string();
    path_ = mkdtemp(name.data()) ? name : "";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    std::ofstream("local.dat", std::ios::binary) << local;
  }
  ~Folder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

 private:
  std::filesystem::path path_, previous_;
};

void add_place_file(benchmark::State& state, std::size_t bytes, Shape shape) {
  const Data& file = data(bytes, shape);
  const Folder folder(file.bytes);
  PosixFileSystem files;
  for (auto _ : state) {
    const AppendingFile opened = files.open_for_appending("local.dat", Location{});
    files.close(opened.handle, Location{});
  }
  // Where the open left the descriptor is the place.
  const AppendingFile opened = files.open_for_appending("local.dat", Location{});
  const off_t position = lseek(opened.handle, 0, SEEK_CUR);
  files.close(opened.handle, Location{});
  check_place(state, static_cast<std::size_t>(position), file);
  count_bytes(state, file);
}

void whole_line_place(benchmark::State& state, std::size_t bytes, Shape shape) {
  const Data& file = data(bytes, shape);
  std::size_t position = 0;
  for (auto _ : state) {
    WholeLinePlace place;
    const std::string_view all = file.bytes;
    for (std::size_t at = 0; at < all.size(); at += block_size) {
      place.feed(all.substr(at, block_size));
    }
    position = place.place("local.dat").position;
    benchmark::DoNotOptimize(position);
  }
  check_place(state, position, file);
  count_bytes(state, file);
}

void run_reader(benchmark::State& state, std::size_t bytes, Shape shape) {
  const Data& file = data(bytes, shape);
  const bench::RunSelection selection(today);
  for (auto _ : state) {
    const std::size_t count = selection.count(file.bytes);
    benchmark::DoNotOptimize(count);
  }
  count_bytes(state, file);
}

void register_all(const std::vector<std::pair<std::string, std::size_t>>& sizes) {
  for (const auto& [size_name, bytes] : sizes) {
    for (const auto& [shape_name, shape] :
         {std::pair{"text", Shape::text}, std::pair{"half 1Ah", Shape::padded}}) {
      const std::string suffix = "/" + size_name + "/" + shape_name;
      benchmark::RegisterBenchmark(("add_place_file" + suffix).c_str(), add_place_file, bytes,
                                   shape);
      benchmark::RegisterBenchmark(("whole_line_place" + suffix).c_str(), whole_line_place, bytes,
                                   shape);
      benchmark::RegisterBenchmark(("run_reader" + suffix).c_str(), run_reader, bytes, shape);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return anscbbs::bench::run_benchmarks(
      argc, argv,
      [](bool smoke) {
        if (smoke) {
          register_all({{"64KiB", 64 * 1024}});
        } else {
          register_all({{"40MB", 40'000'000}});
        }
      },
      any_wrong);
}
