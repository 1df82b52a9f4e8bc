// What the mount asks of the NTFS reader: the $MFT's run list and the
// volume bitmap of a volume with a boot sector, and a boot sector built
// from the MFT where the real one is gone. The lead's StructureSearch
// forwards to these.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"

namespace orvicel {

// Finds the record "$MFT" at the $MFT position and takes its $DATA run list
// as the volume's mftRunList; when that record is missing or its $DATA
// unusable (no run, or one outside the volume), the $MFTMirr position's
// copy. mftRecordSource says which gave it. With `withBitmap`, also reads
// "$Bitmap"'s data through its runs into the allocation bitmap. 1 when the
// run list was found, else 0 (the volume then has neither).
int loadNtfsTables(MountedVolume& volume, bool withBitmap);

// An NTFS volume whose boot sector is lost: a boot sector for the volume
// starting at `bootSector` rebuilt from its MFT, looked for where the
// formatting tools put it (rebuildNtfsBootAtStart). 1 when built.
int probeNtfsByMft(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                   std::span<std::uint8_t> bootOut);

}  // namespace orvicel
