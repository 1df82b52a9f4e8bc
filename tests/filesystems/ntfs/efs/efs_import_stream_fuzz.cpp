// The import stream over any metadata value, file size and sector size,
// read in pieces of any size: it must stay within its buffers, give exactly
// the length it announces, and stop at a failed read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "filesystems/ntfs/efs/efs_import_stream.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

class BoundedSource final : public orvicel::EfsCiphertextSource {
 public:
  explicit BoundedSource(std::uint64_t failAt) : failAt_(failAt) {}
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    require(out.size() <= orvicel::efsBlockDataBytes);
    if (offset + out.size() > failAt_) return false;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(offset + i);
    return true;
  }

 private:
  std::uint64_t failAt_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  // Sizes up to 1 MiB keep a run short; the failure point anywhere in them.
  const std::uint64_t fileSize = (static_cast<std::uint64_t>(data[0]) | data[1] << 8 | (data[2] & 0x0F) << 16);
  const std::uint32_t sectorBytes = 512u << (data[3] % 4);
  const std::uint64_t failAt = static_cast<std::uint64_t>(data[4]) << 13 | data[5] << 5;
  const std::size_t request = 1 + (data[6] | data[7] << 8);
  const std::span<const std::uint8_t> value(data + 8, size - 8);

  const auto metadata = orvicel::efsMetadataIn(value);
  if (!metadata) return 0;
  require(metadata->size() <= orvicel::maxEfsMetadataBytes && metadata->size() <= value.size());
  BoundedSource source(failAt);
  orvicel::EfsImportStream stream(*metadata, fileSize, sectorBytes, source);
  std::vector<std::uint8_t> piece(request);
  std::uint64_t total = 0;
  while (const std::size_t got = stream.read(piece)) {
    require(got <= piece.size());
    total += got;
    require(total <= stream.size());
  }
  require(stream.failed() || total == stream.size());
  return 0;
}
