#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

namespace anscbbs::bench {

// The main of a benchmark program: --smoke (for ctest) registers the small
// sizes and runs each benchmark once, briefly; otherwise the full sizes.
// register_all(smoke) registers the benchmarks. Returns 1 when a
// benchmark saw a wrong result (wrong) or an argument was not understood.
template <typename Register>
int run_benchmarks(int argc, char** argv, Register register_all, const bool& wrong) {
  bool smoke = false;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--smoke") {
      smoke = true;
    } else {
      arguments.push_back(argv[i]);
    }
  }
  std::string min_time = "--benchmark_min_time=0";
  if (smoke) arguments.push_back(min_time.data());
  register_all(smoke);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return wrong ? 1 : 0;
}

}  // namespace anscbbs::bench
