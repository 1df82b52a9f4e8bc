// The search routines on 64 MiB buffers. Each finder runs beside the C
// library routine that does the same scan (memchr for one byte, memmem for a
// pattern) over the same bytes, and reports its share of that speed as
// "vs_libc". The case-insensitive searches have no library counterpart; their
// figure to watch is bytes_per_second.
//
// Every buffer holds its targets only near its end, so each call scans it
// whole; a call that finds anything else is reported as an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/case_tables.h"
#include "filesystems/search/marker_finders.h"
#include "tests/support/byte_finders.h"
#include "filesystems/search/pattern_search.h"
#include "filesystems/search/text_tests.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each buffer is 64 MiB (64 << 20 bytes).
constexpr std::size_t bufferBytes = std::size_t{64} << 20;
// Random data never keeps this value, so findByte and memchr meet only the copy planted at
// markerAt + 4.
constexpr std::uint8_t absentByte = 0xA5;
constexpr std::size_t tailBytes = 256;

// The length is passed as the 32-bit count the finders take; 64 MiB fits.
std::uint32_t sizeOf(const Bytes& data) { return static_cast<std::uint32_t>(data.size()); }

// An xorshift64 generator (shifts 13, 7, 17) with a fixed start, so each buffer holds the same
// bytes on every run.
class Random {
 public:
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

// The caller keeps offset + bytes.size() inside the buffer.
void plant(Bytes& data, std::size_t offset, std::string_view bytes) {
  std::memcpy(data.data() + offset, bytes.data(), bytes.size());
}

// The u16 text as little-endian bytes.
std::string utf16le(std::u16string_view text) {
  std::string out;
  // Low byte first. For example, u'A' becomes 0x41 followed by 0x00.
  for (const char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

// Where the targets sit, counted back from the end of each buffer.
constexpr std::size_t markerAt = bufferBytes - 200;  // FF D9, then 1A '!' A5
constexpr std::size_t pdfAt = bufferBytes - 150;     // "%EOF"
// The UTF-16 copy sits 32 bytes further on and ends before the end of the buffer.
constexpr std::size_t wordAt = bufferBytes - 101;    // "Orvicel-Needle", odd offset
// ORVICEL-NEEDLE goes at this offset: as bytes in textData and as UTF-16 in utf16TextData.
constexpr std::size_t textWordAt = bufferBytes - 64;

// Compressed-looking data: pseudo-random bytes without the single markers or
// an FF D9 pair before the planted tail.
const Bytes& binaryData() {
  // Built once on first use and shared by every benchmark that reads it.
  static const Bytes data = [] {
    Bytes out(bufferBytes);
    Random random;
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Only the top byte of each 64-bit draw is used.
      auto byte = static_cast<std::uint8_t>(random.next() >> 56);
      // 0x1A, '!', absentByte and any D9 that follows FF are replaced by a space. Before the
      // planted tail, the single-byte finders and the FF D9 finder then have nothing to hit. The
      // check reads out[i - 1] after that byte has already been replaced.
      if (byte == 0x1A || byte == '!' || byte == absentByte || (byte == 0xD9 && i > 0 && out[i - 1] == 0xFF)) {
        byte = 0x20;
      }
      out[i] = byte;
    }
    // FF D9 sits at markerAt, 1A at +2, '!' at +3 and A5 at +4. The expected results below are
    // built from these offsets.
    plant(out, markerAt, "\xFF\xD9\x1A!\xA5");
    plant(out, pdfAt, "%EOF");
    plant(out, wordAt, "Orvicel-Needle");
    plant(out, wordAt + 32, utf16le(u"Orvicel-Needle"));
    return out;
  }();
  return data;
}

// Lower-case words and spaces: case-insensitive candidates are frequent here.
const Bytes& textData() {
  static const Bytes data = [] {
    Bytes out(bufferBytes);
    Random random;
    for (std::uint8_t& byte : out) {
      // The top 5 bits give 0 to 31: 26 values become letters, the other 6 become spaces.
      const auto letter = static_cast<unsigned>(random.next() >> 59);  // 0..31
      byte = letter < 26 ? static_cast<std::uint8_t>('a' + letter) : ' ';
    }
    // Upper case, while the generated text is all lower case, so a case-insensitive search is the
    // one that matches it.
    plant(out, textWordAt, "ORVICEL-NEEDLE");
    return out;
  }();
  return data;
}

// The same words as UTF-16.
const Bytes& utf16TextData() {
  static const Bytes data = [] {
    const Bytes& text = textData();
    Bytes out(bufferBytes);
    // Only the first half of textData is used. Each byte becomes one unit with a zero high byte,
    // so text byte i lands at offset 2i.
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
      out[2 * i] = text[i];
      out[2 * i + 1] = 0;
    }
    // textWordAt is even, so the planted units line up with the unit boundaries.
    plant(out, textWordAt, utf16le(u"ORVICEL-NEEDLE"));
    return out;
  }();
  return data;
}

template <class Find>
std::int64_t scanOnce(const Bytes& data, Find find) {
  // DoNotOptimize keeps the result alive, so the compiler cannot drop the call.
  const std::int64_t found = find(data.data(), sizeOf(data));
  benchmark::DoNotOptimize(found);
  return found;
}

// Runs the finder alone under real time. The first wrong result stops the benchmark. Throughput is
// iterations × buffer size.
template <class Find>
void runFinder(benchmark::State& state, const Bytes& data, std::int64_t expected, Find find) {
  for (auto _ : state) {
    if (scanOnce(data, find) != expected) {
      state.SkipWithError("found something other than the planted target");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// One call, timed.
template <class Find>
std::int64_t timedScan(const Bytes& data, Find find, std::chrono::duration<double>& time) {
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t found = scanOnce(data, find);
  time = std::chrono::steady_clock::now() - start;
  return found;
}

// Each iteration times one call of the finder and one of the library
// routine, in turns first, so that both see the same machine load and the
// same cache; the finder's time is the benchmark's.
template <class Find, class Libc>
void runAgainstLibc(benchmark::State& state, const Bytes& data, std::int64_t expected, Find find, Libc libc) {
  // Sums of the per-iteration times for each side, used for the vs_libc ratio.
  std::chrono::duration<double> findTotal{0};
  std::chrono::duration<double> libcTotal{0};
  bool finderFirst = true;
  for (auto _ : state) {
    std::chrono::duration<double> findTime{0};
    std::chrono::duration<double> libcTime{0};
    std::int64_t found = -1;
    std::int64_t reference = -1;
    if (finderFirst) {
      found = timedScan(data, find, findTime);
      reference = timedScan(data, libc, libcTime);
    } else {
      reference = timedScan(data, libc, libcTime);
      found = timedScan(data, find, findTime);
    }
    // The finder goes first on even iterations and second on odd ones, so cache warmth left by the
    // previous call favours neither side.
    finderFirst = !finderFirst;
    // Both sides must find the planted target; a library routine that disagrees also fails the
    // run.
    if (found != expected || reference != expected) {
      state.SkipWithError("found something other than the planted target");
      return;
    }
    // Under UseManualTime (configureAgainstLibc), this per-iteration time is the benchmark's time,
    // so the library call adds nothing to it.
    state.SetIterationTime(findTime.count());
    findTotal += findTime;
    libcTotal += libcTime;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  // Library time over finder time. For example, 2 s against 1 s gives 2.0, meaning the finder is
  // twice as fast.
  state.counters["vs_libc"] = libcTotal / findTotal;
}

// Returns a one-based position (offset + 1), or -1 when the byte is absent. This matches the
// expected values the byte finders are checked against, such as markerAt + 5 for A5 at markerAt +
// 4.
std::int64_t memchrPosition(const std::uint8_t* data, std::uint32_t length, std::uint8_t value) {
  const void* found = std::memchr(data, value, length);
  return found == nullptr ? -1 : static_cast<const std::uint8_t*>(found) - data + 1;
}

// Returns a zero-based offset, or -1 when the pattern is absent.
std::int64_t memmemOffset(const std::uint8_t* data, std::uint32_t length, std::string_view pattern) {
  const void* found = memmem(data, length, pattern.data(), pattern.size());
  return found == nullptr ? -1 : static_cast<const std::uint8_t*>(found) - data;
}

const auto* asBytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

void bmFindByte(benchmark::State& state) {
  runAgainstLibc(
      state, binaryData(), markerAt + 5, [](auto* d, auto n) { return findByte(d, n, absentByte); },
      [](auto* d, auto n) { return memchrPosition(d, n, absentByte); });
}

void bmFindCtrlZ(benchmark::State& state) {
  runAgainstLibc(
      state, binaryData(), markerAt + 3, [](auto* d, auto n) { return findCtrlZ(d, n); },
      [](auto* d, auto n) { return memchrPosition(d, n, 0x1A); });
}

void bmFindExclamation(benchmark::State& state) {
  runAgainstLibc(
      state, binaryData(), markerAt + 4, [](auto* d, auto n) { return findExclamation(d, n); },
      [](auto* d, auto n) { return memchrPosition(d, n, '!'); });
}

void bmFindJpegEnd(benchmark::State& state) {
  // Adding 1 lines memmem's offset of FF up with markerAt + 1. A miss gives -1 + 1 = 0, which
  // fails the check.
  runAgainstLibc(
      state, binaryData(), markerAt + 1, [](auto* d, auto n) { return findJpegEnd(d, n); },
      [](auto* d, auto n) { return memmemOffset(d, n, "\xFF\xD9") + 1; });
}

void bmFindPdfEof(benchmark::State& state) {
  // The "%EOF" offset plus one gives pdfAt + 1, the value findPdfEof is expected to return.
  runAgainstLibc(
      state, binaryData(), pdfAt + 1, [](auto* d, auto n) { return findPdfEof(d, n); },
      [](auto* d, auto n) { return memmemOffset(d, n, "%EOF") + 1; });
}

constexpr std::string_view word = "Orvicel-Needle";

void bmSearchBytes(benchmark::State& state) {
  // searchBytes and memmem are both expected to return the zero-based offset wordAt.
  runAgainstLibc(
      state, binaryData(), wordAt,
      [](auto* d, auto n) { return searchBytes(d, n, asBytes(word), word.size()); },
      [](auto* d, auto n) { return memmemOffset(d, n, word); });
}

void bmSearchBytesW(benchmark::State& state) {
  // The UTF-16 pattern bytes are encoded once, on the first run.
  static const std::string wordBytes = utf16le(u"Orvicel-Needle");
  // The UTF-16 word sits at wordAt + 32, so both sides are expected to return one more than that.
  runAgainstLibc(
      state, binaryData(), wordAt + 32 + 1,
      [](auto* d, auto n) { return searchBytesW(d, n, u"Orvicel-Needle", 14); },
      [](auto* d, auto n) { return memmemOffset(d, n, wordBytes) + 1; });
}

using DataSet = const Bytes& (*)();

// The data set comes from BENCHMARK_CAPTURE. The lower-case pattern has to match the mixed-case
// word in binaryData or the upper-case word in textData, and the expected result is its zero-based
// offset.
void bmFindNoCase(benchmark::State& state, DataSet data, std::int64_t expected) {
  runFinder(state, data(), expected, [](auto* d, auto n) { return findNoCase(d, n, asBytes("orvicel-needle"), 14); });
}

// The expected value is the byte offset of the UTF-16 word plus one, as in the captures below.
void bmFindNoCaseW(benchmark::State& state, DataSet data, std::int64_t expected) {
  runFinder(state, data(), expected, [](auto* d, auto n) { return findNoCaseW(d, n, u"orvicel-needle", 14); });
}

void bmCountTextBytes(benchmark::State& state) {
  // Expected to count all 64 MiB of the letters, spaces and planted word as text bytes.
  runFinder(state, textData(), bufferBytes, [](auto* d, auto n) { return countTextBytes(d, n); });
}

void bmIsPlainText(benchmark::State& state) {
  // The result is turned into 1 or 0 so that the shared check can compare it.
  runFinder(state, textData(), 1, [](auto* d, auto n) { return isPlainText(d, n) ? 1 : 0; });
}

void bmCountTextUnits(benchmark::State& state) {
  // The count is in units, so n / 2 is passed and half the byte count is expected.
  runFinder(state, utf16TextData(), bufferBytes / 2, [](auto* d, auto n) { return countTextUnits(d, n / 2); });
}

void configure(benchmark::internal::Benchmark* benchmark) {
  // Real time, because runFinder does no manual timing.
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

void configureAgainstLibc(benchmark::internal::Benchmark* benchmark) {
  // Manual time, taken from SetIterationTime in runAgainstLibc.
  benchmark->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(bmFindByte)->Apply(configureAgainstLibc);
BENCHMARK(bmFindCtrlZ)->Apply(configureAgainstLibc);
BENCHMARK(bmFindExclamation)->Apply(configureAgainstLibc);
BENCHMARK(bmFindJpegEnd)->Apply(configureAgainstLibc);
BENCHMARK(bmFindPdfEof)->Apply(configureAgainstLibc);
BENCHMARK(bmSearchBytes)->Apply(configureAgainstLibc);
BENCHMARK(bmSearchBytesW)->Apply(configureAgainstLibc);
BENCHMARK_CAPTURE(bmFindNoCase, binary, binaryData, wordAt)->Apply(configure);
BENCHMARK_CAPTURE(bmFindNoCase, text, textData, textWordAt)->Apply(configure);
BENCHMARK_CAPTURE(bmFindNoCaseW, binary, binaryData, wordAt + 32 + 1)->Apply(configure);
BENCHMARK_CAPTURE(bmFindNoCaseW, utf16_text, utf16TextData, textWordAt + 1)->Apply(configure);
BENCHMARK(bmCountTextBytes)->Apply(configure);
BENCHMARK(bmIsPlainText)->Apply(configure);
BENCHMARK(bmCountTextUnits)->Apply(configure);

}  // namespace
}  // namespace orvicel
