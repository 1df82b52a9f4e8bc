// The scanning core every pattern finder shares. A pattern occupying `span`
// bytes is looked for at every start offset in a range; a start is examined
// closely only when the byte there and the byte at start + span - 1 both take
// one of their two allowed values (the two case forms, or one value twice for
// an exact search). Checking both ends rejects nearly every false start before
// any per-byte work, and on x86 16 starts are checked per step with SSE2.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define ORVICEL_SCAN_SSE2 1
#else
#define ORVICEL_SCAN_SSE2 0
#endif

// 32-bit x86 builds do not enable SSE2 by default, though every processor the
// program supports has it. A 32-bit Windows thread's stack may be aligned to
// only 4 bytes, so the vector function realigns it for its own spills.
#if ORVICEL_SCAN_SSE2 && !defined(__SSE2__)
#if defined(_WIN32)
#define ORVICEL_SSE2_FUNCTION __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define ORVICEL_SSE2_FUNCTION __attribute__((target("sse2")))
#endif
#else
#define ORVICEL_SSE2_FUNCTION
#endif

namespace orvicel::scan {

// The values one byte of a pattern may take in the buffer.
struct ByteChoice {
  std::uint8_t first;
  std::uint8_t second;

  bool admits(std::uint8_t value) const { return value == first || value == second; }
};

struct PatternEnds {
  std::size_t span;  // bytes from the pattern's first to its last, at least 1
  ByteChoice head;   // the pattern's first byte
  ByteChoice tail;   // the pattern's last byte
};

#if ORVICEL_SCAN_SSE2
// Examines starts from `start` in steps of 16 while 16 remain before `end`;
// leaves `start` at the first start not examined. Returns the match or -1.
template <class IsMatch>
ORVICEL_SSE2_FUNCTION std::int64_t scanBlocks(const std::uint8_t* data, std::size_t& start, std::size_t end,
                                              const PatternEnds& ends, IsMatch& isMatch) {
  const __m128i head1 = _mm_set1_epi8(static_cast<char>(ends.head.first));
  const __m128i head2 = _mm_set1_epi8(static_cast<char>(ends.head.second));
  const __m128i tail1 = _mm_set1_epi8(static_cast<char>(ends.tail.first));
  const __m128i tail2 = _mm_set1_epi8(static_cast<char>(ends.tail.second));
  const std::size_t tailOffset = ends.span - 1;
  for (; end - start >= 16; start += 16) {
    const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start));
    const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + tailOffset));
    const __m128i headHits = _mm_or_si128(_mm_cmpeq_epi8(heads, head1), _mm_cmpeq_epi8(heads, head2));
    const __m128i tailHits = _mm_or_si128(_mm_cmpeq_epi8(tails, tail1), _mm_cmpeq_epi8(tails, tail2));
    auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(headHits, tailHits)));
    while (candidates != 0) {
      const std::size_t candidate = start + static_cast<unsigned>(std::countr_zero(candidates));
      if (isMatch(candidate)) {
        return static_cast<std::int64_t>(candidate);
      }
      candidates &= candidates - 1;
    }
  }
  return -1;
}
#endif

// The first start in [start, end) whose ends pass and where isMatch(start)
// holds, or -1. The caller guarantees that bytes [0, end + span - 1) of data
// are readable. The vector steps and the byte-by-byte loop (the remainder, and
// everything on other processors) give identical results.
template <class IsMatch>
std::int64_t findFirstMatch(const std::uint8_t* data, std::size_t start, std::size_t end, const PatternEnds& ends,
                            IsMatch isMatch) {
  if (start >= end) {
    return -1;
  }
#if ORVICEL_SCAN_SSE2
  if (const std::int64_t found = scanBlocks(data, start, end, ends, isMatch); found >= 0) {
    return found;
  }
#endif
  for (; start < end; ++start) {
    if (ends.head.admits(data[start]) && ends.tail.admits(data[start + ends.span - 1]) && isMatch(start)) {
      return static_cast<std::int64_t>(start);
    }
  }
  return -1;
}

// For the finders that report a match's offset plus one.
inline std::int64_t plusOne(std::int64_t found) { return found < 0 ? -1 : found + 1; }

}  // namespace orvicel::scan
