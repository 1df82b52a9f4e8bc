// LZNT1 streams of any content: no decoder writes past its output or reads
// past its input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "filesystems/ntfs/compressed_data.h"
#include "filesystems/ntfs/lznt1.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> stream(data, size);
  std::vector<std::uint8_t> chunk(orvicel::lznt1ChunkBytes);
  require(orvicel::decodeLznt1Chunk(stream, std::span<std::uint8_t, orvicel::lznt1ChunkBytes>(chunk.data(), chunk.size())) <=
          orvicel::lznt1ChunkBytes);
  // An output that ends inside a chunk's slot.
  std::vector<std::uint8_t> unit(2 * orvicel::lznt1ChunkBytes + 100);
  require(orvicel::decompressLznt1Unit(stream, unit) <= unit.size());

  // The same bytes as a run list cut into units of 16 clusters.
  const auto runs = orvicel::runExtents(stream);
  for (std::uint64_t index = 0; index < 4; ++index) {
    const auto compressionUnit = orvicel::compressionUnitAt(runs, index, 16);
    require(compressionUnit.clustersOnDisk <= 16);
  }
  return 0;
}
