// The NTFS reader's part in the mount: recognising its boot sector, opening
// the volume it describes (geometry, the $MFT record buffers, $MFT's run
// list and $Bitmap), the backups at the partition's end, a boot sector
// rebuilt from the MFT where the real one is gone, and a volume the user
// placed by hand; and what the drive list and the partition search read of
// an NTFS boot sector on a disk (ntfs_volume_recognition.cpp).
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
  // The label from the $Volume record.
  NativeRecognition describeVolume(std::span<const std::uint8_t> bootSector, FsKind kind,
                                   const VolumeBytes& volume) const override;
  // The same size, and the geometry differs.
  bool copiesDisagree(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup,
                      FsKind kind) const override;
  // Nothing: the copy is the main sector's as it stands.
  void standInForMain(std::span<std::uint8_t> backup, std::span<const std::uint8_t> boot, FsKind kind) const override;
  // The copy names the volume's size, which is where it lies.
  bool copyFitsPlace(std::span<const std::uint8_t> copy, std::uint64_t position) const override;
  bool keepsBootCopyAtEnd() const override;
  FsKind kindNamed(std::u16string_view fileSystemName) const override;
  // None: the reader places a volume it is forced on without finding its
  // structures.
  std::span<const ForcibleKind> forcibleKinds() const override;
};

}  // namespace orvicel
