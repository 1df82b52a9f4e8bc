// The structure searches of all the file-system readers as the one object
// the mount asks (disk/structure_search.h): installed by the program's
// start-up, and by tools and tests that mount volumes the way it does.
#pragma once

#include "disk/structure_search.h"

namespace orvicel {

class ReaderStructureSearch final : public StructureSearch {
 public:
  int mountFat16WithoutBootSector(MountedVolume& volume) override;
  int mountFat32WithoutBootSector(MountedVolume& volume) override;
  int mountExfatWithoutBootSector(MountedVolume& volume) override;
  int probeNtfsByMft(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                     std::span<std::uint8_t> bootOut) override;
  int loadNtfsTables(MountedVolume& volume, bool withBitmap) override;
};

}  // namespace orvicel
