// What the mount asks of the file-system readers: finding a volume whose
// boot sector is gone, and loading the NTFS tables that only the NTFS
// record reader understands. The readers install themselves here; until
// they do, a volume that needs them is simply not recognised, and an NTFS
// volume mounts with its boot-sector geometry but without $MFT runs and
// $Bitmap.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

struct MountedVolume;

class StructureSearch {
 public:
  virtual ~StructureSearch() = default;

  // Each locates its file system on the source without a boot sector, fills
  // the volume's geometry (and tables) and returns 1; 0 when none is found.
  virtual int mountFat16WithoutBootSector(MountedVolume&) { return 0; }
  virtual int mountFat32WithoutBootSector(MountedVolume&) { return 0; }
  virtual int mountExfatWithoutBootSector(MountedVolume&) { return 0; }

  // NTFS without a boot sector: looks for the MFT at its usual place behind
  // `bootSector` and, when found, builds a boot sector into `bootOut`
  // (one sector). 1 when built.
  virtual int probeNtfsByMft(const MountedVolume&, std::uint64_t /*bootSector*/, std::uint64_t /*sizeHint*/,
                             std::uint64_t /*lastSector*/, std::span<std::uint8_t> /*bootOut*/) {
    return 0;
  }

  // NTFS with a boot sector: the $MFT record (in the volume's first record
  // buffer, as read) gives its run list; unless the file system is marked
  // damaged, $Bitmap is read into the allocation bitmap. 1 when the run
  // list was found.
  virtual int loadNtfsTables(MountedVolume&, bool /*withBitmap*/) { return 0; }
};

// Installs the readers' search (null: none); returns the one it replaces.
StructureSearch* setStructureSearch(StructureSearch* search);
StructureSearch& structureSearch();

}  // namespace orvicel
