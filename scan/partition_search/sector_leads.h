// What one sector met by the partition search may be the trace of: a boot
// sector, an ext superblock, a ReiserFS superblock or the MFT record of an
// NTFS volume's $Bitmap. The tests look only at the sector's own bytes, so
// they run over every sector of a disk at the speed of reading it; what a
// lead is worth is decided by probing the disk around it.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

enum class SectorLead : std::uint8_t {
  none,
  bootSignature,     // 55 AA at 510
  extSuperblock,     // the first superblock of an ext2/3/4 volume
  reiserSuperblock,
  ntfsBitmapRecord,  // a FILE record that names $Bitmap
};

// `sector` is one whole sector of the disk (512 or 4,096 bytes).
SectorLead sectorLead(std::span<const std::uint8_t> sector);

// Where the volume a superblock lead belongs to begins, in sectors before
// the sector that holds the lead; the superblock lies this far into it.
std::uint64_t extSuperblockSectorsIn(std::uint32_t sectorBytes);
std::uint64_t reiserSuperblockSectorsIn(std::uint32_t sectorBytes);

}  // namespace orvicel
