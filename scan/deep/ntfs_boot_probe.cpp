#include "scan/deep/ntfs_boot_probe.h"

namespace orvicel {

void probeSectorsForNtfsBoot(const NtfsBootProbe& probe) {
  const PrecedingSectors& sectors = probe.sectors;
  if (sectors.bytesPerSector == 0) return;
  const std::size_t count = sectors.bytes.size() / sectors.bytesPerSector;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t sector = sectors.firstSector + i;
    const auto from = sectors.bytes.subspan(i * sectors.bytesPerSector);
    if (const auto find = ntfsPartitionAt(sector, from, sectors.bytesPerSector)) {
      probe.found.ntfsPartitionFound(*find, true);
    }
  }
}

}  // namespace orvicel
