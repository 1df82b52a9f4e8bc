// The sectors of a whole disk or image, at absolute positions, as the
// partition tables and the volume probe read them. The caller decides where
// they come from (an opened source, a memory image in a test), so table
// walks and probes touch no process-wide state and may run beside a mount.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvicel {

class DiskSectors {
 public:
  virtual ~DiskSectors() = default;

  // 512 or 4,096.
  virtual std::uint32_t sectorBytes() const = 0;
  // The disk's capacity in sectors.
  virtual std::uint64_t sectorCount() const = 0;
  // Reads `count` sectors from `first` into `out`, which holds count x
  // sectorBytes() bytes. False when unreadable or beyond the disk.
  virtual bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) = 0;
};

// One sector, or nothing when it lies beyond the disk or cannot be read.
std::vector<std::uint8_t> readDiskSector(DiskSectors& disk, std::uint64_t sector);

// `count` sectors from `first`, or nothing when any lies beyond the disk
// or cannot be read.
std::vector<std::uint8_t> readDiskSectors(DiskSectors& disk, std::uint64_t first, std::uint32_t count);

}  // namespace orvicel
