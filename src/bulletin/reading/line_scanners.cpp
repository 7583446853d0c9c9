#include "bulletin/reading/line_scanners.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "bulletin/occasion_line_format.h"

// SSE2 is part of every x86-64 processor, and AVX2 of most made since 2013:
// the AVX2 scans are compiled for it alone and chosen when the processor has
// it. Elsewhere, or with ANSCBBS_PORTABLE_SCAN defined, bytes are looked at
// eight at a time in a machine word.
#if defined(__SSE2__) && !defined(ANSCBBS_PORTABLE_SCAN)
#define ANSCBBS_SCAN_SSE2 1
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ANSCBBS_SCAN_AVX2 1
#include <immintrin.h>
#endif
#endif

namespace anscbbs {

namespace {

bool is_line_byte(char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\x1A'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Seen from the CR or LF before a line, its column c lies c bytes on: the
// characters sought, in the day's columns, lie this far.
constexpr std::ptrdiff_t fourth_on = occasion_line::day.column;
constexpr std::ptrdiff_t fifth_on = fourth_on + 1;

// The key lines are looked for 64 positions at a time: one bit per position
// for the CR and LF bytes there, and one for those of them that are followed,
// fourth_on and fifth_on bytes on, by the two characters sought.
constexpr std::ptrdiff_t window = 64;
// The widest look ahead of a window: the day of a line starting at its end.
constexpr std::ptrdiff_t window_reach = window + fifth_on;

std::uint64_t bit(std::ptrdiff_t i) { return std::uint64_t{1} << i; }

// The window's masks byte by byte, reading nothing at or after readable_end.
void window_masks_bytewise(const char* at, const char* readable_end, char fourth, char fifth,
                           std::uint64_t& candidates, std::uint64_t& ends) {
  candidates = ends = 0;
  for (std::ptrdiff_t i = 0; i < window && at + i < readable_end; ++i) {
    if (!is_line_end(at[i])) continue;
    ends |= bit(i);
    if (readable_end - (at + i) > fifth_on && at[i + fourth_on] == fourth &&
        at[i + fifth_on] == fifth) {
      candidates |= bit(i);
    }
  }
}

// Takes the lines of a window's candidates, as far as there is room; false
// when there was not, with next at the first candidate left. A line that
// goes on past the window has its end found by find_end(first, complete).
template <const char* (*find_end)(const char*, const char*)>
bool take_key_lines(const char* at, std::uint64_t candidates, std::uint64_t ends,
                    const char* complete, std::span<LineSpan> lines, std::size_t& found,
                    const char*& next) {
  while (candidates != 0) {
    const int i = std::countr_zero(candidates);
    if (found == lines.size()) {
      next = at + i;
      return false;
    }
    candidates &= candidates - 1;
    const char* const start = at + i + 1;
    // The line ends at the next CR or LF: in the window, or beyond it.
    const std::uint64_t further = i + 1 < window ? ends >> (i + 1) : 0;
    const char* const end =
        further != 0 ? start + std::countr_zero(further) : find_end(at + window, complete);
    if (end != start) lines[found++] = {start, end};
  }
  return true;
}

// The search over windows, given how a whole window's candidates and ends
// are found (the ends only asked for when there are candidates).
template <std::uint64_t (*candidates_of)(const char*, char, char),
          std::uint64_t (*ends_of)(const char*), const char* (*find_end)(const char*, const char*)>
KeyLinesFound find_key_lines_by_windows(const KeyLineSearch& search, std::span<LineSpan> lines) {
  const auto [from, complete, readable_end, fourth, fifth] = search;
  std::size_t found = 0;
  const char* next = nullptr;
  const char* const last = complete - 1;  // a candidate must have a line after it
  for (const char* at = from; at < last; at += window) {
    std::uint64_t candidates, ends = 0;
    const bool whole = readable_end - at >= window_reach;
    if (whole) {
      candidates = candidates_of(at, fourth, fifth);
    } else {
      window_masks_bytewise(at, readable_end, fourth, fifth, candidates, ends);
    }
    if (last - at < window) candidates &= bit(last - at) - 1;
    if (candidates == 0) continue;
    if (whole) ends = ends_of(at);
    if (!take_key_lines<find_end>(at, candidates, ends, complete, lines, found, next)) {
      return {found, next};
    }
  }
  return {found, last};
}

// The byte-by-byte forms: for the few bytes at the ends, and a plain form
// that the tests run beside the faster ones.
const char* find_line_byte_bytewise(const char* first, const char* last) {
  while (first != last && !is_line_byte(*first)) ++first;
  return first;
}

std::uint64_t key_candidates_bytewise(const char* at, char fourth, char fifth) {
  std::uint64_t candidates, ends;
  window_masks_bytewise(at, at + window_reach, fourth, fifth, candidates, ends);
  return candidates;
}

std::uint64_t line_ends_bytewise(const char* at) {
  std::uint64_t ends = 0;
  for (std::ptrdiff_t i = 0; i < window; ++i) ends |= is_line_end(at[i]) ? bit(i) : 0;
  return ends;
}

bool free_of_marks_bytewise(const char* first, const char* last) {
  for (; first != last; ++first) {
    if (*first == '\0' || *first == '\x1A') return false;
  }
  return true;
}

const char* find_line_end_or_mark_bytewise(const char* first, const char* last) {
  while (first != last && !is_line_end(*first) && *first != '\x1A') ++first;
  return first;
}

const char* skip_nuls_bytewise(const char* first, const char* last) {
  while (first != last && *first == '\0') ++first;
  return first;
}

// Without a branch on each byte: a 00h is written and then written over.
char* copy_without_nuls_bytewise(const char* first, const char* last, char* out) {
  for (; first != last; ++first) {
    *out = *first;
    out += *first != '\0';
  }
  return out;
}

// Eight bytes in a word: a lane holds the byte b when the lane of word ^ b is
// zero. The subtraction's borrow can mark lanes above a true zero lane, never
// below it, and never misses one.
constexpr std::uint64_t lanes_of_ones = 0x0101010101010101ull;
constexpr std::uint64_t lane_highs = 0x8080808080808080ull;

std::uint64_t zero_lanes(std::uint64_t word) { return (word - lanes_of_ones) & ~word & lane_highs; }

std::uint64_t lanes_equal(std::uint64_t word, unsigned char b) {
  return zero_lanes(word ^ (lanes_of_ones * b));
}

std::uint64_t load_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

const char* find_line_byte_words(const char* first, const char* last) {
  // With the lowest lane first in memory, an OR keeps the lowest marked lane a true one.
  if constexpr (std::endian::native == std::endian::little) {
    for (; last - first >= 8; first += 8) {
      const std::uint64_t word = load_word(first);
      const std::uint64_t hits = lanes_equal(word, '\r') | lanes_equal(word, '\n') |
                                 zero_lanes(word) | lanes_equal(word, 0x1A);
      if (hits != 0) return first + std::countr_zero(hits) / 8;
    }
  }
  return find_line_byte_bytewise(first, last);
}

// Exact, with no borrow crossing lanes: 80h in each lane of the word that
// is zero, nothing elsewhere.
std::uint64_t exact_zero_lanes(std::uint64_t word) {
  constexpr std::uint64_t low_bits = ~lane_highs;
  return ~(((word & low_bits) + low_bits) | word | low_bits);
}

std::uint64_t exact_lanes_equal(std::uint64_t word, unsigned char b) {
  return exact_zero_lanes(word ^ (lanes_of_ones * b));
}

// One bit per lane of 80h marks, the first byte in memory lowest.
std::uint64_t lane_bits(std::uint64_t marks) {
  return ((marks >> 7) * 0x0102040810204080ull) >> 56;
}

std::uint64_t key_candidates_words(const char* at, char fourth, char fifth) {
  if constexpr (std::endian::native != std::endian::little) {
    return key_candidates_bytewise(at, fourth, fifth);
  }
  std::uint64_t candidates = 0;
  for (std::ptrdiff_t i = 0; i < window; i += 8) {
    const std::uint64_t word = load_word(at + i);
    const std::uint64_t marks =
        (exact_lanes_equal(word, '\r') | exact_lanes_equal(word, '\n')) &
        exact_lanes_equal(load_word(at + i + fourth_on), static_cast<unsigned char>(fourth)) &
        exact_lanes_equal(load_word(at + i + fifth_on), static_cast<unsigned char>(fifth));
    candidates |= lane_bits(marks) << i;
  }
  return candidates;
}

std::uint64_t line_ends_words(const char* at) {
  if constexpr (std::endian::native != std::endian::little) return line_ends_bytewise(at);
  std::uint64_t ends = 0;
  for (std::ptrdiff_t i = 0; i < window; i += 8) {
    const std::uint64_t word = load_word(at + i);
    ends |= lane_bits(exact_lanes_equal(word, '\r') | exact_lanes_equal(word, '\n')) << i;
  }
  return ends;
}

bool free_of_marks_words(const char* first, const char* last) {
  std::uint64_t seen = 0;
  for (; last - first >= 8; first += 8) {
    const std::uint64_t word = load_word(first);
    seen |= zero_lanes(word) | lanes_equal(word, 0x1A);
  }
  return seen == 0 && free_of_marks_bytewise(first, last);
}

const char* find_line_end_or_mark_words(const char* first, const char* last) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; last - first >= 8; first += 8) {
      const std::uint64_t word = load_word(first);
      const std::uint64_t hits =
          lanes_equal(word, '\r') | lanes_equal(word, '\n') | lanes_equal(word, 0x1A);
      if (hits != 0) return first + std::countr_zero(hits) / 8;
    }
  }
  return find_line_end_or_mark_bytewise(first, last);
}

const char* skip_nuls_words(const char* first, const char* last) {
  while (last - first >= 8 && load_word(first) == 0) first += 8;
  return skip_nuls_bytewise(first, last);
}

// Words of 00h alone and words without any are taken whole.
char* copy_without_nuls_words(const char* first, const char* last, char* out) {
  for (; last - first >= 8; first += 8) {
    const std::uint64_t word = load_word(first);
    if (word == 0) continue;
    if (zero_lanes(word) == 0) {
      std::memcpy(out, first, 8);
      out += 8;
      continue;
    }
    out = copy_without_nuls_bytewise(first, first + 8, out);
  }
  return copy_without_nuls_bytewise(first, last, out);
}

#if defined(ANSCBBS_SCAN_SSE2)
__m128i load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

__m128i line_ends16(__m128i bytes) {
  return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
}

std::uint64_t mask16(__m128i lanes, int shift) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lanes))} << shift;
}

const char* find_line_byte_sse2(const char* first, const char* last) {
  const __m128i sub = _mm_set1_epi8('\x1A');
  for (; last - first >= 16; first += 16) {
    const __m128i bytes = load16(first);
    const __m128i marks =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, sub));
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(line_ends16(bytes), marks)));
    if (mask != 0) return first + std::countr_zero(mask);
  }
  return find_line_byte_bytewise(first, last);
}

std::uint64_t key_candidates_sse2(const char* at, char fourth, char fifth) {
  const __m128i want_fourth = _mm_set1_epi8(fourth);
  const __m128i want_fifth = _mm_set1_epi8(fifth);
  std::uint64_t candidates = 0;
  for (int i = 0; i < window; i += 16) {
    const __m128i key = _mm_and_si128(_mm_cmpeq_epi8(load16(at + i + fourth_on), want_fourth),
                                      _mm_cmpeq_epi8(load16(at + i + fifth_on), want_fifth));
    candidates |= mask16(_mm_and_si128(line_ends16(load16(at + i)), key), i);
  }
  return candidates;
}

std::uint64_t line_ends_sse2(const char* at) {
  std::uint64_t ends = 0;
  for (int i = 0; i < window; i += 16) ends |= mask16(line_ends16(load16(at + i)), i);
  return ends;
}

bool free_of_marks_sse2(const char* first, const char* last) {
  // No early exit: blocks with these bytes are rare, and one pass is cheap.
  const __m128i sub = _mm_set1_epi8('\x1A');
  __m128i seen = _mm_setzero_si128();
  for (; last - first >= 16; first += 16) {
    const __m128i bytes = load16(first);
    seen = _mm_or_si128(
        seen, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, sub)));
  }
  return _mm_movemask_epi8(seen) == 0 && free_of_marks_bytewise(first, last);
}

const char* find_line_end_or_mark_sse2(const char* first, const char* last) {
  const __m128i sub = _mm_set1_epi8('\x1A');
  for (; last - first >= 16; first += 16) {
    const __m128i bytes = load16(first);
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(line_ends16(bytes), _mm_cmpeq_epi8(bytes, sub))));
    if (mask != 0) return first + std::countr_zero(mask);
  }
  return find_line_end_or_mark_bytewise(first, last);
}

unsigned nul_mask16(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}

const char* skip_nuls_sse2(const char* first, const char* last) {
  // Four vectors at a time while they are all 00h: a long run goes at the
  // speed of memory.
  for (; last - first >= 64; first += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(load16(first), load16(first + 16)),
                                     _mm_or_si128(load16(first + 32), load16(first + 48)));
    if (nul_mask16(any) != 0xFFFFu) break;
  }
  for (; last - first >= 16; first += 16) {
    const unsigned others = ~nul_mask16(load16(first)) & 0xFFFFu;
    if (others != 0) return first + std::countr_zero(others);
  }
  return skip_nuls_bytewise(first, last);
}

// Vectors of 00h alone and vectors without any are taken whole.
char* copy_without_nuls_sse2(const char* first, const char* last, char* out) {
  for (; last - first >= 16; first += 16) {
    const __m128i bytes = load16(first);
    const unsigned nuls = nul_mask16(bytes);
    if (nuls == 0xFFFFu) continue;
    if (nuls == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
      out += 16;
      continue;
    }
    out = copy_without_nuls_bytewise(first, first + 16, out);
  }
  return copy_without_nuls_bytewise(first, last, out);
}
#endif

#if defined(ANSCBBS_SCAN_AVX2)
#define ANSCBBS_AVX2 __attribute__((target("avx2")))

ANSCBBS_AVX2 inline __m256i load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

ANSCBBS_AVX2 inline __m256i line_ends32(__m256i bytes) {
  return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')),
                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
}

ANSCBBS_AVX2 inline std::uint64_t mask32(__m256i lanes, int shift) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes))} << shift;
}

// The first CR or LF in [first, last), where there is one; called from AVX2
// code, so that no SSE2 code runs between vectors of 32 bytes.
ANSCBBS_AVX2 const char* line_end_avx2(const char* first, const char* last) {
  for (; last - first >= 32; first += 32) {
    const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(line_ends32(load32(first))));
    if (mask != 0) return first + std::countr_zero(mask);
  }
  while (first != last && !is_line_end(*first)) ++first;
  return first;
}

// As find_key_lines_by_windows, with the window's masks from two vectors.
ANSCBBS_AVX2 KeyLinesFound find_key_lines_avx2(const KeyLineSearch& search,
                                               std::span<LineSpan> lines) {
  const auto [from, complete, readable_end, fourth, fifth] = search;
  const __m256i want_fourth = _mm256_set1_epi8(fourth);
  const __m256i want_fifth = _mm256_set1_epi8(fifth);
  std::size_t found = 0;
  const char* next = nullptr;
  const char* const last = complete - 1;
  const char* at = from;
  for (; at < last && readable_end - at >= window_reach; at += window) {
    const __m256i ends_low = line_ends32(load32(at));
    const __m256i ends_high = line_ends32(load32(at + 32));
    const __m256i key_low = _mm256_and_si256(_mm256_cmpeq_epi8(load32(at + fourth_on), want_fourth),
                                             _mm256_cmpeq_epi8(load32(at + fifth_on), want_fifth));
    const __m256i key_high =
        _mm256_and_si256(_mm256_cmpeq_epi8(load32(at + 32 + fourth_on), want_fourth),
                         _mm256_cmpeq_epi8(load32(at + 32 + fifth_on), want_fifth));
    std::uint64_t candidates = mask32(_mm256_and_si256(ends_low, key_low), 0) |
                               mask32(_mm256_and_si256(ends_high, key_high), 32);
    if (last - at < window) candidates &= bit(last - at) - 1;
    if (candidates == 0) continue;
    const std::uint64_t ends = mask32(ends_low, 0) | mask32(ends_high, 32);
    if (!take_key_lines<line_end_avx2>(at, candidates, ends, complete, lines, found, next)) {
      return {found, next};
    }
  }
  if (at >= last) return {found, last};
  // The last bytes, too few for whole vectors.
  KeyLineSearch rest = search;
  rest.from = at;
  const KeyLinesFound tail =
      find_key_lines_by_windows<key_candidates_bytewise, line_ends_bytewise, line_end_avx2>(
          rest, lines.subspan(found));
  return {found + tail.count, tail.next};
}

// Four vectors a round, each into its own sum, so that no round waits for the last.
ANSCBBS_AVX2 bool free_of_marks_avx2(const char* first, const char* last) {
  const __m256i nul = _mm256_setzero_si256();
  const __m256i sub = _mm256_set1_epi8('\x1A');
  __m256i seen[4] = {nul, nul, nul, nul};
  for (; last - first >= 128; first += 128) {
    for (int i = 0; i < 4; ++i) {
      const __m256i bytes = load32(first + 32 * i);
      seen[i] = _mm256_or_si256(
          seen[i], _mm256_or_si256(_mm256_cmpeq_epi8(bytes, nul), _mm256_cmpeq_epi8(bytes, sub)));
    }
  }
  const __m256i all =
      _mm256_or_si256(_mm256_or_si256(seen[0], seen[1]), _mm256_or_si256(seen[2], seen[3]));
  return _mm256_movemask_epi8(all) == 0 && free_of_marks_sse2(first, last);
}

bool processor_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

std::vector<LineScanner> make_line_scanners() {
  std::vector<LineScanner> scanners;
#if defined(ANSCBBS_SCAN_AVX2)
  if (processor_has_avx2()) {
    scanners.push_back({"avx2", find_line_byte_sse2, find_key_lines_avx2, free_of_marks_avx2,
                        find_line_end_or_mark_sse2, skip_nuls_sse2, copy_without_nuls_sse2});
  }
#endif
#if defined(ANSCBBS_SCAN_SSE2)
  scanners.push_back(
      {"sse2", find_line_byte_sse2,
       find_key_lines_by_windows<key_candidates_sse2, line_ends_sse2, find_line_byte_sse2>,
       free_of_marks_sse2, find_line_end_or_mark_sse2, skip_nuls_sse2, copy_without_nuls_sse2});
#endif
  scanners.push_back(
      {"words", find_line_byte_words,
       find_key_lines_by_windows<key_candidates_words, line_ends_words, find_line_byte_words>,
       free_of_marks_words, find_line_end_or_mark_words, skip_nuls_words, copy_without_nuls_words});
  scanners.push_back({"bytes", find_line_byte_bytewise,
                      find_key_lines_by_windows<key_candidates_bytewise, line_ends_bytewise,
                                                find_line_byte_bytewise>,
                      free_of_marks_bytewise, find_line_end_or_mark_bytewise, skip_nuls_bytewise,
                      copy_without_nuls_bytewise});
  return scanners;
}

const LineScanner& scanner_in_use() {
  static const LineScanner chosen = make_line_scanners().front();
  return chosen;
}

}  // namespace

const char* find_line_byte(const char* first, const char* last) {
#if defined(ANSCBBS_SCAN_SSE2)
  return find_line_byte_sse2(first, last);
#else
  return find_line_byte_words(first, last);
#endif
}

const char* find_line_end_or_mark(const char* first, const char* last) {
#if defined(ANSCBBS_SCAN_SSE2)
  return find_line_end_or_mark_sse2(first, last);
#else
  return find_line_end_or_mark_words(first, last);
#endif
}

const char* skip_nuls(const char* first, const char* last) {
#if defined(ANSCBBS_SCAN_SSE2)
  return skip_nuls_sse2(first, last);
#else
  return skip_nuls_words(first, last);
#endif
}

char* copy_without_nuls(const char* first, const char* last, char* out) {
#if defined(ANSCBBS_SCAN_SSE2)
  return copy_without_nuls_sse2(first, last, out);
#else
  return copy_without_nuls_words(first, last, out);
#endif
}

KeyLinesFound find_key_lines(const KeyLineSearch& search, std::span<LineSpan> lines) {
  return scanner_in_use().find_key_lines(search, lines);
}

bool free_of_marks(const char* first, const char* last) {
  return scanner_in_use().free_of_marks(first, last);
}

std::vector<LineScanner> line_scanners() { return make_line_scanners(); }

}  // namespace anscbbs
