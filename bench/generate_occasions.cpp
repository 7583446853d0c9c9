// anscbbs_generate_occasions: writes an occasion file for measurements to
// standard output and reports on standard error how many of its lines the
// selection keeps on the given date.
//
//   anscbbs_generate_occasions --lines=N [--share=F] [--date=YYYY-MM-DD]
//                              [--seed=N] [--line-end=crlf|cr|lf]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "occasion_generator.h"

namespace {

[[noreturn]] void usage(std::string_view problem) {
  std::fprintf(stderr,
               "anscbbs_generate_occasions: %.*s\n"
               "usage: anscbbs_generate_occasions --lines=N [--share=F] [--date=YYYY-MM-DD]\n"
               "                                  [--seed=N] [--line-end=crlf|cr|lf]\n",
               static_cast<int>(problem.size()), problem.data());
  std::exit(2);
}

bool take(std::string_view argument, std::string_view name, std::string& value) {
  if (!argument.starts_with(name)) return false;
  value = argument.substr(name.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace anscbbs;
  bench::GeneratorOptions options;
  bool have_lines = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string value;
    if (take(argument, "--lines=", value)) {
      options.lines = std::strtoull(value.c_str(), nullptr, 10);
      have_lines = true;
    } else if (take(argument, "--share=", value)) {
      options.share = std::strtod(value.c_str(), nullptr);
      if (options.share < 0 || options.share > 1) usage("the share is from 0 to 1");
    } else if (take(argument, "--date=", value)) {
      Date& date = options.date;
      if (std::sscanf(value.c_str(), "%4d-%2d-%2d", &date.year, &date.month, &date.day) != 3 ||
          date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        usage("the date is YYYY-MM-DD");
      }
    } else if (take(argument, "--seed=", value)) {
      options.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (take(argument, "--line-end=", value)) {
      if (value == "crlf") {
        options.line_end = "\r\n";
      } else if (value == "cr") {
        options.line_end = "\r";
      } else if (value == "lf") {
        options.line_end = "\n";
      } else {
        usage("the line end is crlf, cr or lf");
      }
    } else {
      usage("unknown argument " + std::string(argument));
    }
  }
  if (!have_lines) usage("--lines is needed");

  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  const bench::GeneratorCounts counts =
      bench::generate_occasions(options, [](std::string_view piece) {
        if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
          std::perror("anscbbs_generate_occasions");
          std::exit(1);
        }
      });
  if (std::fflush(stdout) != 0) {
    std::perror("anscbbs_generate_occasions");
    return 1;
  }
  std::fprintf(stderr, "%zu lines, %zu selected, %zu bytes\n", counts.lines, counts.selected,
               counts.bytes);
  return 0;
}
