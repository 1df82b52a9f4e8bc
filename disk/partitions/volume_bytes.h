// Bytes of a volume at byte offsets from its start, read from a disk whose
// sectors may be larger or smaller than the volume's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disk/partitions/sector_reader.h"

namespace orvicel {

// The largest read a probe makes: a root cluster's first sectors or one
// NTFS record.
inline constexpr std::size_t maxProbeReadBytes = 64 * 1024;

class VolumeBytes {
 public:
  VolumeBytes(DiskSectors& disk, std::uint64_t startSector) : disk_(disk), start_(startSector) {}

  // `length` bytes from `offset`; nothing when they lie beyond the disk,
  // cannot be read, or `length` is above maxProbeReadBytes.
  std::vector<std::uint8_t> read(std::uint64_t offset, std::size_t length) const;

  // `sectors` of the volume's own `volumeSectorBytes` in the disk's
  // sectors; a count too large to convert saturates (the probe cuts a size
  // to the disk).
  std::uint64_t inDiskSectors(std::uint64_t sectors, std::uint32_t volumeSectorBytes) const;

  DiskSectors& disk() const { return disk_; }
  std::uint64_t start() const { return start_; }

 private:
  DiskSectors& disk_;
  std::uint64_t start_;
};

}  // namespace orvicel
