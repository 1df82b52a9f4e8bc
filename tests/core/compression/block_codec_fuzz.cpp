// Any bytes as a block: the decoder never writes past its room and either
// refuses the block or fills exactly the length its header gives. Any bytes
// as a source: the coder's block decodes back to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "core/compression/block_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  static BlockDecompressor decompressor;
  static BlockCompressor compressor;
  const std::span<const std::uint8_t> input(data, size);

  std::vector<std::uint8_t> room(4'096);
  if (const auto length = decompressor.decompress(input, room)) {
    if (*length > room.size()) std::abort();
  }

  if (size == 0) return 0;
  std::vector<std::uint8_t> block(blockCompressBound(size));
  const std::size_t blockBytes = compressor.compress(input, block);
  if (blockBytes == 0 || blockBytes > block.size()) std::abort();
  std::vector<std::uint8_t> back(size);
  const auto length = decompressor.decompress(std::span(block).first(blockBytes), back);
  if (!length || *length != size || std::memcmp(back.data(), data, size) != 0) std::abort();
  return 0;
}
