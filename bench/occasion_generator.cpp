#include "occasion_generator.h"

#include <array>

namespace anscbbs::bench {

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& from) {
    return from[below(N)];
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::string_view, 24> first_names = {
    "Ann",        "Gideon",      "Viola",   "Linus",      "Faustina",   "Horace",
    "Marguerite", "Cosmo",       "Vernon",  "Tobiah",     "Iris",       "Lionel",
    "Rosalind",   "Bartholomew", "Ed",      "Mo",         "Wilhelmina", "Jo",
    "Percival",   "Dot",         "Ambrose", "Clementine", "Ike",        "Hester"};
constexpr std::array<std::string_view, 20> last_names = {
    "Example",     "Pumphrey", "Stillwater",   "Brackwater", "Fenwick",   "Haverleigh", "Greylock",
    "Juddlestone", "Dewhurst", "Farrowdale",   "Northcott",  "Yarrowby",  "Rookwood",   "Oakes",
    "Quill",       "Lark",     "Thistlewaite", "Moss",       "Penhallow", "Vane"};
constexpr std::array<std::string_view, 12> places = {
    "Weathervane", "Quiet Meadow", "Little Beacon", "Foxglove", "Wrenmarsh", "Brackenmoor",
    "Riverside",   "Clockwork",    "Old Mill",      "Harbour",  "Kestrel",   "Lantern"};
constexpr std::array<std::string_view, 8> roles = {
    "our resident storyteller",    "sysop emeritus",           "co-sysop",  "our youngest caller",
    "champion of the trivia door", "keeper of the file areas", "moderator", "first caller ever"};

void append_text(std::string& line, Random& random, bool birthday) {
  const std::size_t start = line.size();
  if (birthday) {
    switch (random.below(5)) {
      case 0:
        line += "Baby ";
        break;
      case 1:
        line += random.below(2) ? "Uncle " : "Grandma ";
        break;
      default:
        break;
    }
    line += random.pick(first_names);
    line += ' ';
    line += random.pick(last_names);
    switch (random.below(4)) {
      case 0:
        line += ", ";
        line += random.pick(roles);
        break;
      case 1:
        line += " of ";
        line += random.pick(places);
        break;
      default:
        break;
    }
  } else {
    switch (random.below(4)) {
      case 0:
        line += "The ";
        line += random.pick(places);
        line += " BBS went online";
        break;
      case 1:
        line += random.pick(first_names);
        line += " and ";
        line += random.pick(first_names);
        line += ' ';
        line += random.pick(last_names);
        line += "'s wedding";
        break;
      case 2:
        line += "Story evening in the ";
        line += random.pick(places);
        line += " chat room";
        break;
      default:
        line += "Founders' day";
        break;
    }
  }
  if (line.size() - start > 60) line.resize(start + 60);
}

void append_continuation(std::string& line, Random& random) {
  switch (random.below(3)) {
    case 0:
      line += "with cake in the ";
      line += random.pick(places);
      line += " chat room at eight";
      break;
    case 1:
      line += "(free download hour for everyone today)";
      break;
    default:
      line += "and all the ";
      line += random.pick(last_names);
      line += "s";
      break;
  }
}

void append_two_digits(std::string& line, int value) {
  line += static_cast<char>('0' + value / 10);
  line += static_cast<char>('0' + value % 10);
}

int days_in_month(Date date) {
  constexpr std::array<int, 12> days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[static_cast<std::size_t>(date.month - 1)];
}

}  // namespace

GeneratorCounts generate_occasions(const GeneratorOptions& options,
                                   const std::function<void(std::string_view)>& out) {
  Random random(options.seed);
  const int weekday = work_out_day_numbers(date_text(options.date)).weekday_index;
  GeneratorCounts counts;
  std::string piece;
  const auto emit = [&](const std::string& line, bool selected) {
    piece += line;
    piece += options.line_end;
    ++counts.lines;
    counts.selected += selected ? 1 : 0;
    if (piece.size() >= 16 * 1024) {
      counts.bytes += piece.size();
      out(piece);
      piece.clear();
    }
  };

  std::string line;
  while (counts.lines < options.lines) {
    // An entry and, now and then, continuation lines of the same date.
    const bool on_date = random.chance(options.share);
    int day = options.date.day;
    if (!on_date) {
      do {
        day = 1 +
              static_cast<int>(random.below(static_cast<std::size_t>(days_in_month(options.date))));
      } while (day == options.date.day);
    }
    const bool birthday = random.below(100) < 65;
    line.assign(1, birthday ? 'B' : 'S');
    append_two_digits(line, options.date.month);
    append_two_digits(line, day);
    if (random.below(100) < 55) {
      line += std::to_string(1900 + random.below(124));
    } else {
      line += "    ";
    }
    char mark = ' ';
    if (on_date) {
      // Only marks that select today: a blank, or today's weekday digit.
      if (random.below(100) < 15)
        mark = weekday == 0 ? (random.below(2) ? '7' : '0') : static_cast<char>('0' + weekday);
    } else if (random.below(100) < 22) {
      mark = static_cast<char>('0' + random.below(10));
    }
    line += mark;
    append_text(line, random, birthday);
    emit(line, on_date);

    std::size_t continuations = random.below(100) < 15 ? 1 : 0;
    if (continuations && random.below(100) < 20) ++continuations;
    for (; continuations > 0 && counts.lines < options.lines; --continuations) {
      line.resize(5);
      line += "    C";
      append_continuation(line, random);
      emit(line, on_date);
    }
  }
  if (!piece.empty()) {
    counts.bytes += piece.size();
    out(piece);
  }
  return counts;
}

std::string generate_occasions(const GeneratorOptions& options, GeneratorCounts* counts) {
  std::string file;
  const GeneratorCounts made =
      generate_occasions(options, [&](std::string_view piece) { file += piece; });
  if (counts) *counts = made;
  return file;
}

}  // namespace anscbbs::bench
