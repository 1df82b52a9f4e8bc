// An NTFS volume that lost both copies of its boot sector still describes
// itself in the first records of its MFT: $MFT's own $DATA says at which
// cluster the MFT begins and, through its allocated size, how large a
// cluster is; $MFTMirr's says where the mirror lies; $Bitmap's size and
// $BadClus's $Bad stream say how many clusters the volume holds. From the MFT's first record met on a
// disk, the volume's start and a boot sector that mounts it are rebuilt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "disk/partitions/sector_reader.h"

namespace orvicel {

// Bytes of the boot sector a rebuild writes (the rest of a larger sector
// is left as it was).
inline constexpr std::size_t rebuiltNtfsBootBytes = 512;

// The MFT's first record is at `mftSector` of `disk`: when it is $MFT and
// its run list places it inside a volume that starts at a whole sector,
// with $Bitmap six records on, a boot sector for that volume is written
// into `bootOut` and the volume's first sector returned. The size is the
// volume's clusters and the backup boot sector behind them in whole
// clusters (what the bitmap covers when $BadClus does not tell), or
// `sizeHint` when that is at most 0.001 % less; either is cut so that the
// volume ends by `limitSector` when that lies after the start.
std::optional<std::uint64_t> rebuildNtfsBootFromMft(DiskSectors& disk, std::uint64_t mftSector,
                                                     std::uint64_t sizeHint, std::uint64_t limitSector,
                                                     std::span<std::uint8_t> bootOut);

// The same for a volume known to start at `start`, its MFT looked for
// only where the formatting tools put it: Windows at cluster 786,432 of
// 4 KiB clusters (3 GiB in), mkntfs at 16 KiB or at cluster 2,
// whichever lies further. A handful of one-sector reads, never a walk.
bool rebuildNtfsBootAtStart(DiskSectors& disk, std::uint64_t start, std::uint64_t sizeHint,
                            std::uint64_t limitSector, std::span<std::uint8_t> bootOut);

}  // namespace orvicel
