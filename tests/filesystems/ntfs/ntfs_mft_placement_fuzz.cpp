// MFT records of any content where a volume's MFT may lie: a rebuilt boot
// sector is always one the boot-sector parser takes, for a volume that
// starts at or before the records it was rebuilt from.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/disk_source.h"
#include "filesystems/ntfs/mft_placement.h"
#include "filesystems/ntfs/ntfs_boot_sector.h"
#include "tests/disk/partitions/memory_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t sectorBytes = data[0] & 1 ? 512 : 4096;
  const std::uint64_t mftSector = data[1] % 64;
  orvicel::test::MemoryDisk disk(std::span<const std::uint8_t>(data + 2, size - 2), sectorBytes);
  std::vector<std::uint8_t> boot(sectorBytes);
  const std::optional<std::uint64_t> start =
      orvicel::rebuildNtfsBootFromMft(disk, mftSector, 0, orvicel::noSector, boot);
  if (start && (*start > mftSector || !orvicel::parseNtfsBootSector(boot))) __builtin_trap();
  if (orvicel::rebuildNtfsBootAtStart(disk, 0, 0, orvicel::noSector, boot) && !orvicel::parseNtfsBootSector(boot))
    __builtin_trap();
  return 0;
}
