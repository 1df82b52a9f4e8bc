// Locating an exFAT volume's structures when its boot sectors are gone
// (the exFAT kind forced on a source): the FAT by its first entries, the
// cluster size and cluster heap by where a root folder then lies.
#pragma once

#include "disk/mounted_volume.h"

namespace orvicel {

// Replaces the volume's geometry, FAT, allocation bitmap and allocation map
// with what it finds and returns 1; 0 when no layout fits. The volume's
// size (volumeSectors) must be known. Runs during a mount only.
int mountExfatWithoutBootSector(MountedVolume& volume);

}  // namespace orvicel
