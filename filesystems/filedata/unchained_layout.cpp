#include "filesystems/filedata/unchained_layout.h"

namespace orvicel {

std::uint64_t unchainedSuccessor(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                 std::uint64_t cluster) {
  std::uint64_t next = cluster + 1;
  if (next > volume.lastCluster || access.holdsCluster(volume, entry.firstCluster.get())) return next;
  while (next <= volume.lastCluster && access.holdsCluster(volume, next)) ++next;
  return next;
}

}  // namespace orvicel
