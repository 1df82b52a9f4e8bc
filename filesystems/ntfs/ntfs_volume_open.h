// The NTFS reader's part in the mount: recognising its boot sector, opening
// the volume it describes (geometry, the $MFT record buffers, $MFT's run
// list and $Bitmap), the backups at the partition's end, a boot sector
// rebuilt from the MFT where the real one is gone, and a volume the user
// placed by hand.
#pragma once

#include "disk/file_system_opener.h"

namespace orvicel {

class NtfsOpener : public FileSystemOpener {
 public:
  bool reads(FsKind kind) const override;
  FsKind recognise(std::span<const std::uint8_t> bootSector) const override;
  bool geometryHolds(std::span<const std::uint8_t> bootSector, FsKind kind) const override;
  // The partition's last sector, then (older systems) the one just past it;
  // none when the partition's size is not known.
  std::vector<BootCopy> backupBootSectors(std::uint64_t partitionSectors) const override;
  OpenOutcome open(VolumeOpening& opening) override;
  std::vector<BootRecordCopy> bootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors,
                                               FsKind kind) const override;
  std::uint32_t defaultSectorsPerCluster(std::uint64_t volumeBytes, FsKind kind,
                                         std::uint32_t bytesPerSector) const override;
  // Places the volume where the drive settings say (or at the start of the
  // range) without reading its structures, and marks it damaged:
  // damagedStructure, or readError when its record buffers cannot be had.
  OpenOutcome locateWithoutBootSector(VolumeOpening& opening) override;
  bool buildBootSector(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                       std::span<std::uint8_t> bootOut) override;
  NotLocated notLocated(FsKind kind) const override;
  bool blocksDuplicates() const override;
};

}  // namespace orvicel
