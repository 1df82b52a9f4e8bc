// A disk for the fuzz targets: its capacity is given, and its sectors repeat
// the fuzzer's bytes, so that links and table positions far into the disk
// land on bytes the fuzzer controls.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "disk/partitions/sector_reader.h"

namespace orvicel::test {

class CyclicDisk : public DiskSectors {
 public:
  CyclicDisk(std::span<const std::uint8_t> sectors, std::uint32_t sectorBytes, std::uint64_t capacity)
      : bytes_(sectors.first(sectors.size() / sectorBytes * sectorBytes)), sectorBytes_(sectorBytes),
        capacity_(capacity) {}

  std::uint32_t sectorBytes() const override { return sectorBytes_; }
  std::uint64_t sectorCount() const override { return capacity_; }
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override {
    const std::uint64_t held = bytes_.size() / sectorBytes_;
    if (held == 0 || first >= capacity_ || count > capacity_ - first || out.size() < std::size_t{count} * sectorBytes_)
      return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t source = (first + i) % held;
      std::memcpy(out.data() + std::size_t{i} * sectorBytes_, bytes_.data() + source * sectorBytes_, sectorBytes_);
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint32_t sectorBytes_;
  std::uint64_t capacity_;
};

// The disk the first 8 bytes describe (sector size, capacity) over the rest.
inline CyclicDisk cyclicDiskFromFuzz(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return CyclicDisk({}, 512, 0);
  const std::uint32_t sectorBytes = (data[0] & 1) != 0 ? 4096 : 512;
  std::uint64_t capacity = 0;
  std::memcpy(&capacity, data, sizeof capacity);
  capacity = (capacity >> 8) & ((std::uint64_t{1} << 40) - 1);
  return CyclicDisk(std::span(data + 8, size - 8), sectorBytes, capacity);
}

}  // namespace orvicel::test
