// An NTFS volume that a boot sector met outside any mounted volume implies:
// the sector is either the volume's first sector or the backup copy at its
// end. What is found here is a candidate only; whoever keeps found
// partitions checks it against the disk before reporting it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

struct NtfsPartitionFind {
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;    // as the boot sector says
  std::uint16_t bytesPerSector = 0;  // as the boot sector says
  bool metAtBackup = false;          // the sector was the copy at the end
};

// Volumes smaller than this are too small to be worth reporting.
inline constexpr std::uint64_t smallestFoundNtfsSectors = 10'144;

// `sectors` holds the sector at `sector` and the next, `sectorBytes` each
// (the loader text in the next tells a first sector from a backup).
// Nothing when fewer than two sectors are held, when the sector is not an
// NTFS boot sector ("NTFS" at 3, 55 AA at 510), when it is sector 0, when
// a backup implies a start at 0, or when the volume is too small.
std::optional<NtfsPartitionFind> ntfsPartitionAt(std::uint64_t sector, std::span<const std::uint8_t> sectors,
                                                 std::uint32_t sectorBytes);

// Whoever keeps the partitions a scan meets. `physicalPosition`: the start
// is counted from the disk's first sector, not from the explored volume's.
class FoundPartitions {
 public:
  virtual ~FoundPartitions() = default;
  virtual void ntfsPartitionFound(const NtfsPartitionFind& find, bool physicalPosition) = 0;
};

}  // namespace orvicel
