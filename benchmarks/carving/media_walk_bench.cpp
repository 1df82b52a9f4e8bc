// What the frame, page and packet walks of the audio and video analysers
// cost: each sizes one 256 MiB stream held in memory, read through the carve
// reader as a scan would ("walk_GB_per_s"), against copying the same bytes
// in the reader's window-sized pieces ("vs_copy": 1.0 means the walk costs
// nothing beside the copy the reader makes anyway; the transport stream
// probe reads only a few bytes of each 128 packets and passes 1.0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "carving/formats/audio_video/aac.h"
#include "carving/formats/audio_video/mp3.h"
#include "carving/formats/audio_video/mpeg_ps.h"
#include "carving/formats/audio_video/mpeg_ts.h"
#include "carving/formats/audio_video/ogg.h"
#include "benchmarks/support/benchmark_data.h"
#include "carving/reader/carve_reader.h"

namespace orvicel {
namespace {

// 256 MiB, scaled by inputSize in 1 MiB steps.
const std::uint64_t streamBytes = bench::inputSize(std::uint64_t{256} << 20, std::uint64_t{1} << 20);
constexpr std::uint32_t unitBytes = 512;

// Repeats `piece` to the stream's size and pads to whole units.
std::vector<std::uint8_t> repeated(std::span<const std::uint8_t> piece) {
  std::vector<std::uint8_t> stream;
  stream.reserve(streamBytes + piece.size() + unitBytes);
  while (stream.size() < streamBytes) stream.insert(stream.end(), piece.begin(), piece.end());
  // Pads to the next whole unit past the size, adding a full zero unit when it is already a
  // multiple, e.g. 1024 bytes become (2 + 1) * 512 = 1536.
  stream.resize((stream.size() / unitBytes + 1) * unitBytes, 0);
  return stream;
}

std::vector<std::uint8_t> mp3Stream() {
  std::vector<std::uint8_t> frame(417, 0x55);
  const std::uint8_t header[] = {0xFF, 0xFB, 0x90, 0x00};
  std::copy(std::begin(header), std::end(header), frame.begin());
  return repeated(frame);
}

std::vector<std::uint8_t> adtsStream() {
  std::vector<std::uint8_t> frame(400, 0x21);
  // The 400-byte frame length is split over two bytes as 400 >> 3 = 50 and (400 & 7) << 5 = 0, the
  // second or'd with 0x1F.
  const std::uint8_t header[] = {0xFF, 0xF1, 0x50, 0x40, 400 >> 3, (400 & 7) << 5 | 0x1F, 0xFC};
  std::copy(std::begin(header), std::end(header), frame.begin());
  return repeated(frame);
}

std::vector<std::uint8_t> oggStream() {
  // 27 header bytes, then a 17-entry segment table, then 17 segments of 255 bytes: 4379 bytes a
  // page.
  std::vector<std::uint8_t> page(27 + 17 + 17 * 255, 0x42);
  const std::uint8_t header[] = {'O', 'g', 'g', 'S', 0, 0};
  std::copy(std::begin(header), std::end(header), page.begin());
  // Byte 26 holds the segment count that the table after it lists.
  page[26] = 17;
  std::fill_n(page.begin() + 27, 17, 255);
  return repeated(page);
}

std::vector<std::uint8_t> programStream() {
  std::vector<std::uint8_t> pack(2048, 0x77);
  const std::uint8_t header[] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8};
  std::copy(std::begin(header), std::end(header), pack.begin());
  // The packet's length field, 2048 - 14 - 6 = 2028, makes the packet fill the rest of the
  // 2048-byte pack after the 14-byte pack header and its own 6 bytes.
  const std::uint8_t packet[] = {0, 0, 1, 0xE0, (2048 - 14 - 6) >> 8, (2048 - 14 - 6) & 0xFF};
  std::copy(std::begin(packet), std::end(packet), pack.begin() + 14);
  return repeated(pack);
}

std::vector<std::uint8_t> transportStream() {
  std::vector<std::uint8_t> packet(188, 0x13);
  // Each 188-byte packet starts with 'G', followed by filler.
  packet[0] = 'G';
  return repeated(packet);
}

void walk(benchmark::State& state, const std::function<std::vector<std::uint8_t>()>& make, RawSizeAnalyser analyser) {
  const std::vector<std::uint8_t> stream = make();
  std::vector<std::uint8_t> copy(CarveReader::windowBytes);
  double walkSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    // A fresh source and reader each iteration, so no reader state carries into the next timed
    // walk.
    MemoryCarveSource source(stream, unitBytes);
    CarveReader reader(source);
    const auto buffer = std::span<const std::uint8_t>(stream).first(std::size_t{1} << 20);
    reader.setScanBuffer(buffer, 0);
    RawAnalysis analysis{buffer, 0, reader, 0, {}};
    auto start = std::chrono::steady_clock::now();
    // Only the analyser call is timed; the reader setup above is not.
    benchmark::DoNotOptimize(analyser(analysis));
    walkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    start = std::chrono::steady_clock::now();
    // The copy moves the same bytes in window-sized pieces into one reused buffer. The last piece
    // may be short. ClobberMemory keeps the compiler from dropping the copies.
    for (std::size_t at = 0; at < stream.size(); at += copy.size()) {
      const std::size_t length = std::min(copy.size(), stream.size() - at);
      std::memcpy(copy.data(), stream.data() + at, length);
      benchmark::ClobberMemory();
    }
    copySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Counts the padded stream's bytes, the same size the copy loop moves.
  const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(stream.size());
  state.counters["walk_GB_per_s"] = bytes / walkSeconds / 1e9;
  // Copy time over walk time: e.g. 0.1 s of copying against 0.2 s of walking gives 0.5.
  state.counters["vs_copy"] = copySeconds / walkSeconds;
}

// Each registration pairs a stream maker with the analyser meant to walk it.
BENCHMARK_CAPTURE(walk, mp3_frames, mp3Stream, &analyseMp3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(walk, adts_frames, adtsStream, &analyseAac)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(walk, ogg_pages, oggStream, &analyseOgg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(walk, program_stream_packets, programStream, &analyseMpegPs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(walk, transport_stream_probe, transportStream, &analyseMpegTs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
