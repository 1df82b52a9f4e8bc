// The FAT reader's part in the mount: recognising a FAT12, FAT16 or FAT32
// boot sector, opening the volume it describes (geometry, the FAT, the
// allocation map), the backups of a FAT32 boot sector, and locating a
// FAT16 or FAT32 volume whose boot sector is gone; and what the drive list
// and the partition search read of a FAT boot sector on a disk
// (fat_volume_recognition.cpp).
#pragma once

#include "disk/file_system_opener.h"

namespace orvicel {

class FatOpener : public FileSystemOpener {
 public:
  bool reads(FsKind kind) const override;
  FsKind recognise(std::span<const std::uint8_t> bootSector) const override;
  bool geometryHolds(std::span<const std::uint8_t> bootSector, FsKind kind) const override;
  std::vector<BootCopy> backupBootSectors(std::uint64_t partitionSectors) const override;
  OpenOutcome open(VolumeOpening& opening) override;
  std::vector<BootRecordCopy> bootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors,
                                               FsKind kind) const override;
  std::uint32_t defaultSectorsPerCluster(std::uint64_t volumeBytes, FsKind kind,
                                         std::uint32_t bytesPerSector) const override;
  // FAT16 and FAT32 are searched for; FAT12 is mounted as it stands
  // (damagedStructure).
  OpenOutcome locateWithoutBootSector(VolumeOpening& opening) override;
  // False: FAT's structures are searched for only when the kind is forced
  // (locateWithoutBootSector), not while a boot sector is recognised.
  bool buildBootSector(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                       std::span<std::uint8_t> bootOut) override;
  NotLocated notLocated(FsKind kind) const override;
  bool blocksDuplicates() const override;
  // The label from the root folder, else the boot sector's; rejected when
  // the root folder's label is no short name.
  NativeRecognition describeVolume(std::span<const std::uint8_t> bootSector, FsKind kind,
                                   const VolumeBytes& volume) const override;
  // FAT32 only (FAT12 and FAT16 keep no copy): the same serial, and the
  // copy differs outside the fields rewritten in the main copy alone.
  bool copiesDisagree(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup,
                      FsKind kind) const override;
  // FAT32's hidden-sector count and the drive's dirty byte.
  void standInForMain(std::span<std::uint8_t> backup, std::span<const std::uint8_t> boot, FsKind kind) const override;
  bool copyFitsPlace(std::span<const std::uint8_t> copy, std::uint64_t position) const override;
  bool keepsBootCopyAtEnd() const override;
  FsKind kindNamed(std::u16string_view fileSystemName) const override;
  // FAT16, then FAT32.
  std::span<const ForcibleKind> forcibleKinds() const override;
};

}  // namespace orvicel
