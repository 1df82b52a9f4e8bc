/*
 * Turns a sector count into a byte size and asks the reader of the given kind for its usual
 * cluster size.
 */
#include "disk/boot_sector.h"

#include <limits>

#include "core/activity_table.h"
#include "disk/file_system_opener.h"

namespace orvicel {

std::uint32_t defaultSectorsPerCluster(std::uint64_t sectors, FsKind kind, std::uint32_t bytesPerSector) {
  const ActivityScope activity{ActivityId::defaultSectorsPerCluster};
  if (bytesPerSector == 0) bytesPerSector = 512;
  // Saturates rather than wrapping: a count above max / bytesPerSector gives the largest uint64_t
  // instead of a small wrapped size.
  const std::uint64_t bytes = sectors > std::numeric_limits<std::uint64_t>::max() / bytesPerSector
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : sectors * bytesPerSector;
  const FileSystemOpener* opener = openerFor(kind);
  return opener != nullptr ? opener->defaultSectorsPerCluster(bytes, kind, bytesPerSector) : 1;
}

}  // namespace orvicel
