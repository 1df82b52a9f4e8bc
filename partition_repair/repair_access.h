// The repair's contact with files and the source: a backup file written
// only as a new file and only off the disk it protects, a backup file read
// in whole (no file larger than the largest backup is read), and an opened
// source seen as a disk to repair.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/disk_source.h"
#include "disk/drives/output_target.h"
#include "disk/partitions/source_sectors.h"
#include "partition_repair/repair_writes.h"

namespace orvicel {

// What is being repaired: an image file (its path) or a physical disk.
struct RepairedDiskPlace {
  std::optional<std::u16string> imagePath;
  std::optional<std::uint32_t> diskNumber;
};

class FileBackupStore final : public BackupStore {
 public:
  FileBackupStore(std::u16string path, RepairedDiskPlace place, StorageQueries& queries)
      : path_(std::move(path)), place_(std::move(place)), queries_(queries) {}

  // An image's backup may not be the image itself; a physical disk's may
  // not lie on any volume of that disk (or where the system cannot say).
  bool onChangedDisk() override;
  // A new file (an existing one is never replaced), forced to the medium
  // before the disk is touched; removed again when anything fails.
  bool save(std::span<const std::uint8_t> file) override;

 private:
  std::u16string path_;
  RepairedDiskPlace place_;
  StorageQueries& queries_;
};

// The first of <base>-1.ovb, <base>-2.ovb, ... that does not exist yet, so
// that an automatic backup never replaces an earlier one; empty when a
// thousand do.
std::u16string unusedBackupPath(std::u16string_view base);

// The whole of a backup file, or nothing when it cannot be read or is
// larger than any backup can be.
std::optional<std::vector<std::uint8_t>> readBackupFile(std::u16string_view path);

// The physical disk a source reads, with the system's volumes on it.
struct VolumesOfDisk {
  MountedVolumes& volumes;
  std::uint32_t diskNumber = 0;
};

// A source opened for writing (DeviceAccess::readWrite, which also keeps
// every other handle off it), seen from its sector 0. On a physical disk the
// volumes over the sectors to write are held from `beginWrites` to
// `endWrites`.
class SourceRepairDisk final : public RepairDisk {
 public:
  SourceRepairDisk(DiskSource& source, std::u16string name, std::optional<VolumesOfDisk> mounted = std::nullopt)
      : source_(source), sectors_(source), name_(std::move(name)), mounted_(mounted) {}

  std::uint32_t sectorBytes() const override { return sectors_.sectorBytes(); }
  std::uint64_t sectorCount() const override { return sectors_.sectorCount(); }
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override {
    return sectors_.read(first, count, out);
  }
  bool write(std::uint64_t first, std::uint32_t count, std::span<const std::uint8_t> data) override;
  BackupDiskIdentity identity() const override { return {name_, sectorCount(), sectorBytes()}; }
  std::optional<std::u16string> beginWrites(std::span<const SectorSpan> spans) override;
  void endWrites() override;

 private:
  DiskSource& source_;
  SourceSectors sectors_;
  std::u16string name_;
  std::optional<VolumesOfDisk> mounted_;
};

}  // namespace orvicel
