// The list of found partitions, apart from its window: the texts of a row
// (label, file system, start in the disk's own sectors, size, status or free
// space), the header of the disk's group and the link from a row to the
// record it shows. The list's rows carry the
// index of their record, and everything a row leads to (its drive
// settings, what Open explores) is looked up by that index, never by the
// row's position in the list, so a sorted or partly filled list cannot
// open another partition than the one the user picked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/partition_windows/found_partition_status.h"
#include "disk/drive_settings.h"
#include "disk/volume_record.h"

namespace orvicel {

struct FoundPartitionRow {
  std::u16string label;       // the volume's own label; "SUB DRIVE n" without one
  std::u16string fileSystem;
  std::u16string startSector;  // in the sectors of the disk it was found on
  std::u16string size;
  std::u16string status;       // against the disk's table now: "Ok", "Lost", "Overwritten"
  std::u16string free;         // the free space its volume reported; empty when unknown
};

// A number with its thousands apart ("71 680"), and a size in bytes as the
// lists show it ("12 MB"; empty for 0).
std::u16string groupedNumberText(std::uint64_t value);
std::u16string byteSizeText(std::uint64_t bytes);

FoundPartitionRow foundPartitionRow(const VolumeRecord& record, std::size_t index, FoundStatus status);
// The language's text of a status ("Ok", "Lost", "Overwritten").
std::u16string foundStatusText(FoundStatus status);

// The row's label alone: the volume's, else "SUB DRIVE n".
std::u16string foundPartitionLabel(const VolumeRecord& record, std::size_t index);

// The header of the group the rows of one disk stand under: "Image:
// file.img" for an image, else the disk's own line ("HDD1: name (size)").
std::u16string foundListGroupHeader(const VolumeRecord& disk, std::u16string_view diskLine);

// Whole-disk finds ("FAT32(-)" and the like) have no settings of their own.
bool isWholeDiskFind(const VolumeRecord& record);

struct FoundPartitionButtons {
  bool open = false;
  bool settings = false;
};

// The partitions a list shows, the one picked and the drive settings the
// user gave each.
class FoundPartitionChoice {
 public:
  explicit FoundPartitionChoice(std::span<const VolumeRecord> records);

  std::size_t size() const { return records_.size(); }
  const VolumeRecord& record(std::size_t index) const { return records_[index]; }
  std::span<const VolumeRecord> records() const { return records_; }

  // A row's record index as the list reports it; anything the list did not
  // get from here (none selected, a stale or foreign value) picks nothing.
  void pick(std::optional<std::size_t> index);
  const VolumeRecord* picked() const;
  std::optional<std::size_t> pickedIndex() const { return picked_; }
  DriveSettings* pickedSettings();

  FoundPartitionButtons buttons() const;

 private:
  std::vector<VolumeRecord> records_;
  std::vector<DriveSettings> settings_;  // one per record, same index
  std::optional<std::size_t> picked_;
};

}  // namespace orvicel
