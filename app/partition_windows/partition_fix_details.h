// What a partition repair offers the user, apart from its windows: the
// rows the partition table lost, the logical drives the extended
// partition's chain lost, and the damaged boot records that have a usable
// copy, each with its text and whether the user wants it. The partition
// table has only so many free slots: the rows checked never outnumber them.
// What the user leaves checked becomes the request the plan is made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/partitions/sector_reader.h"
#include "disk/volume_record.h"
#include "partition_repair/repair_plan.h"

namespace orvicel {

enum class FixBranch : std::uint8_t {
  tableRows,    // lost entries of the partition table (MBR)
  logicals,     // logical drives lost from the extended partition's chain
  bootRecords,  // damaged boot records with a copy to restore them from
};
inline constexpr std::size_t fixBranchCount = 3;

struct FixItem {
  std::u16string text;
  bool checked = true;
  // Shown under a table row, without a check box: the found volumes it holds.
  std::vector<std::u16string> held;
};

enum class FixCheckAnswer : std::uint8_t { done, notEnoughSlots };

class FixDetails {
 public:
  FixDetails() = default;
  // From the disk as it reads now and the volumes a partition search found
  // on it (starts counted from the disk's first sector).
  FixDetails(DiskSectors& disk, std::span<const VolumeRecord> found);

  const std::vector<FixItem>& items(FixBranch branch) const { return branches_[index(branch)]; }
  int freeSlots() const { return freeSlots_; }
  // A branch is shown checked when any of its items is.
  bool branchChecked(FixBranch branch) const;
  bool anythingChecked() const;
  // Volumes whose boot record is damaged and whose copy failed its checks:
  // nothing can restore them, and the user is told which.
  const std::vector<std::u16string>& bootsWithoutCopy() const { return bootsWithoutCopy_; }

  // Checking a table row beyond the free slots is refused and changes nothing.
  FixCheckAnswer setChecked(FixBranch branch, std::size_t item, bool checked);
  // A branch's box sets its items; the table rows only up to the free slots.
  void setBranch(FixBranch branch, bool checked);

  // What is checked, as the plan takes it.
  RepairRequest chosen() const;

 private:
  static std::size_t index(FixBranch branch) { return static_cast<std::size_t>(branch); }
  int checkedRows() const;

  RepairRequest offered_;
  // The table rows' places in offered_.rows, the boot items' in bootVolumes.
  std::vector<std::size_t> rowOf_;
  std::vector<std::size_t> bootOf_;
  std::vector<FixItem> branches_[fixBranchCount];
  std::vector<std::u16string> bootsWithoutCopy_;
  int freeSlots_ = 0;
};

// A volume's name in the repair's lists: its label, or "UNNAMED".
std::u16string fixVolumeName(const VolumeRecord& volume);

}  // namespace orvicel
