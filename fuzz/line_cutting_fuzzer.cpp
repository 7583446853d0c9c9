// Arbitrary bytes as an occasion file, through the line cutter and the
// selection alone, on bytes in memory: the fast counterpart of the occasions
// target, which also holds the scanners to each other and runs whole
// bulletins on a file double.
//
// Input: a 3-byte head, then the file's bytes.
//   0 today's month (1 + value % 12)
//   1 today's day (1 + value % 31) and weekday (value / 31 % 7)
//   2 the block size the file is fed in (0: 13 bytes)

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cutting_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace anscbbs::fuzzing;
  constexpr std::size_t head_size = 3;
  std::uint8_t head[head_size] = {};
  for (std::size_t i = 0; i < head_size && i < size; ++i) head[i] = data[i];
  const std::size_t body = size > head_size ? size - head_size : 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + (size - body), body);

  char key[5];
  std::snprintf(key, sizeof key, "%02d%02d", 1 + head[0] % 12, 1 + head[1] % 31);
  const int weekday = head[1] / 31 % 7;
  check_cutter(file, head[2], key, weekday);
  return 0;
}
