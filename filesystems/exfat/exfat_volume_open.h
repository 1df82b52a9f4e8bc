// The exFAT reader's part in the mount: recognising its boot sector,
// opening the volume it describes (geometry, the FAT, the allocation
// bitmap and the map filled from it), its backup boot sector, and locating
// a volume whose boot sectors are gone; and what the drive list and the
// partition search read of an exFAT boot sector on a disk
// (exfat_volume_recognition.cpp).
#pragma once

#include "disk/file_system_opener.h"

namespace orvicel {

class ExfatOpener : public FileSystemOpener {
 public:
  bool reads(FsKind kind) const override;
  FsKind recognise(std::span<const std::uint8_t> bootSector) const override;
  bool geometryHolds(std::span<const std::uint8_t> bootSector, FsKind kind) const override;
  std::vector<BootCopy> backupBootSectors(std::uint64_t partitionSectors) const override;
  OpenOutcome open(VolumeOpening& opening) override;
  std::vector<BootRecordCopy> bootRecordCopies(DiskSectors& disk, std::uint64_t start, std::uint64_t volumeSectors,
                                               FsKind kind) const override;
  // One sector: the structure search finds the cluster size a forced
  // exFAT volume really has.
  std::uint32_t defaultSectorsPerCluster(std::uint64_t volumeBytes, FsKind kind,
                                         std::uint32_t bytesPerSector) const override;
  OpenOutcome locateWithoutBootSector(VolumeOpening& opening) override;
  // False: exFAT's structures are searched for only when the kind is forced
  // (locateWithoutBootSector), not while a boot sector is recognised.
  bool buildBootSector(const MountedVolume& volume, std::uint64_t bootSector, std::uint64_t sizeHint, std::uint64_t lastSector,
                       std::span<std::uint8_t> bootOut) override;
  NotLocated notLocated(FsKind kind) const override;
  bool blocksDuplicates() const override;
  // The label from the root folder's label entry.
  NativeRecognition describeVolume(std::span<const std::uint8_t> bootSector, FsKind kind,
                                   const VolumeBytes& volume) const override;
  // The same serial, and the geometry up to the boot code differs.
  bool copiesDisagree(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> backup,
                      FsKind kind) const override;
  // Nothing: the copy is the main sector's as it stands.
  void standInForMain(std::span<std::uint8_t> backup, std::span<const std::uint8_t> boot, FsKind kind) const override;
  bool copyFitsPlace(std::span<const std::uint8_t> copy, std::uint64_t position) const override;
  bool keepsBootCopyAtEnd() const override;
  FsKind kindNamed(std::u16string_view fileSystemName) const override;
  std::span<const ForcibleKind> forcibleKinds() const override;
};

}  // namespace orvicel
