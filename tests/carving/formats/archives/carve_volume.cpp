/*
 * Builds test volumes of seeded noise with files placed at unit boundaries, and runs an analyser
 * on a hit in them the way the engine does. CarveVolume keeps an xorshift state and a growing byte
 * vector. addFile pads with noise to the next unit boundary before appending, and endWithNoise
 * pads the tail to whole units. analyseHit wraps the finished bytes in a memory carve source and
 * reader, gives the analyser a scan buffer that starts at the hit, and copies out the size and
 * outcome it returns.
 */
#include "tests/carving/formats/archives/carve_volume.h"

#include <algorithm>

#include "carving/reader/carve_reader.h"
#include "carving/reader/carve_source.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {

// Setting the low bit keeps the xorshift state nonzero, because a zero state would only ever
// produce zero bytes.
CarveVolume::CarveVolume(std::uint32_t unitBytes, std::uint32_t seed) : unitBytes_(unitBytes), state_(seed | 1) {}

void CarveVolume::addNoise(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // xorshift32: cheap, seeded, and never a long run of one byte.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    bytes_.push_back(static_cast<std::uint8_t>(state_ >> 24));
  }
}

// With 512-byte units and 1300 bytes, 1300 % 512 = 276, so 236 bytes of noise bring the volume to
// 1536. With exactly 1024 bytes, the outer % 512 turns 512 into 0, so nothing is added.
void CarveVolume::endWithNoise() { addNoise((unitBytes_ - bytes_.size() % unitBytes_) % unitBytes_); }

std::uint64_t CarveVolume::addFile(std::span<const std::uint8_t> file) {
  endWithNoise();
  const std::uint64_t offset = bytes_.size();
  bytes_.insert(bytes_.end(), file.begin(), file.end());
  return offset;
}

PlacedFile placeBetweenNoise(std::span<const std::uint8_t> file, std::span<const std::uint8_t> follower,
                             std::uint32_t unitBytes, std::uint32_t seed) {
  PlacedFile placed{CarveVolume(unitBytes, seed)};
  // The extra 17 bytes leave the end off a boundary, so addFile must pad. With 512-byte units,
  // 1553 bytes of noise are padded to 2048, and the file starts there.
  placed.volume.addNoise(3 * unitBytes + 17);
  placed.offset = placed.volume.addFile(file);
  placed.volume.addFile(follower);
  placed.volume.addNoise(4 * unitBytes);
  placed.volume.endWithNoise();
  return placed;
}

AnalysedHit analyseHit(std::span<const std::uint8_t> volume, std::uint32_t unitBytes, std::uint64_t offset,
                       RawSizeAnalyser analyser, std::size_t bufferUnits) {
  MemoryCarveSource source(volume, unitBytes);
  CarveReader reader(source);
  // Only complete units are readable through the source. The buffer holds bufferUnits units or
  // whatever whole-unit bytes remain after the hit, whichever is fewer.
  const std::size_t whole = volume.size() / unitBytes * unitBytes;
  const std::size_t bufferBytes = std::min<std::size_t>(bufferUnits * unitBytes, whole - offset);
  const std::span<const std::uint8_t> buffer = volume.subspan(offset, bufferBytes);
  // The second argument is the unit index of the buffer's first byte, so the hit is expected on a
  // unit boundary.
  reader.setScanBuffer(buffer, offset / unitBytes);
  RawAnalysis analysis{.unit = buffer, .hitOffset = offset, .reader = reader, .steps = 0, .outcome = {}};
  AnalysedHit hit;
  hit.size = analyser(analysis);
  hit.outcome = analysis.outcome;
  return hit;
}

std::vector<std::uint8_t> archiveSample(std::string_view name) {
  return readFileBytes(sourcePath("tests/carving/formats/archives/data") / name);
}

}  // namespace orvicel::test
