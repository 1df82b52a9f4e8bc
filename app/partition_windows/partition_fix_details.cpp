/*
 * Builds the repair choices from a partition search. The constructor asks repairRequestFor what
 * can be rebuilt and turns each table row with a nonzero start, each logical drive and each
 * restorable boot record into a FixItem. It also notes which offered entry each item came from.
 * setChecked and setBranch change the checks while keeping the checked table rows within the free
 * primary slots. chosen then maps the items back through rowOf_ and bootOf_ into a RepairRequest.
 */
#include "app/partition_windows/partition_fix_details.h"

#include <algorithm>

#include "app/language/ui_string_table.h"
#include "app/partition_windows/found_partition_rows.h"
#include "disk/partitions/mbr.h"
#include "partition_repair/boot_copies.h"

namespace orvicel {
namespace {

std::u16string detailText(std::span<const char16_t> buffer) { return buffer.data(); }

// "Primary partition - sector: 2048, total sectors: 24576 (12 MB)"
std::u16string extentText(std::u16string_view kind, std::uint64_t start, std::uint64_t count, std::uint32_t sectorBytes) {
  std::u16string line(kind);
  line += u" - " + detailText(uiStrings.szSectorString) + u" " + std::u16string(groupedNumberText(start)) + u", " +
          detailText(uiStrings.szTotalSectorsString) + u" " + groupedNumberText(count);
  // The product is computed in 64 bits because count is 64-bit. A zero count gives an empty size
  // and so no bracket.
  const std::u16string size = byteSizeText(count * sectorBytes);
  if (!size.empty()) line += u" (" + size + u")";
  return line;
}

// "DATA (NTFS) - 12 MB"
std::u16string heldText(const VolumeRecord& volume) {
  return fixVolumeName(volume) + u" (" + volume.fileSystemName.get() + u") - " +
         byteSizeText(volume.sectorCount.get() * std::uint64_t{volume.bytesPerSector.get()});
}

bool rowHoldsVolume(const MbrEntry& row, const VolumeRecord& volume) {
  const std::uint64_t start = volume.startSector.get();
  // A primary row holds the volume that starts exactly at its first sector. An extended row holds
  // the volumes that start strictly inside it, excluding its own first sector.
  if (!isExtendedType(row.type())) return start == row.start();
  return start > row.start() && start < std::uint64_t{row.start()} + row.count();
}

}  // namespace

std::u16string fixVolumeName(const VolumeRecord& volume) {
  const std::u16string label = volume.foundLabel.get();
  return label.empty() ? u"UNNAMED" : label;
}

FixDetails::FixDetails(DiskSectors& disk, std::span<const VolumeRecord> found)
    : offered_(repairRequestFor(disk, found)), freeSlots_(freePrimarySlots(disk)) {
  const std::uint32_t sectorBytes = disk.sectorBytes();
  int slotsLeft = freeSlots_;
  for (std::size_t at = 0; at < offered_.rows.size(); ++at) {
    const MbrEntry& row = offered_.rows[at].entry;
    // Rows starting at sector 0 get no item, so item positions and row positions can differ;
    // rowOf_ keeps the link between them.
    if (row.start() == 0) continue;
    const bool extended = isExtendedType(row.type());
    FixItem item;
    item.text = extentText(detailText(extended ? uiStrings.szExtendedPartitionString : uiStrings.szPrimaryPartitionString),
                           row.start(), row.count(), sectorBytes);
    // Short-circuiting means a slot is used up only by a row offered as primary. With 2 free slots
    // and three such rows, the first two are checked and the third is not.
    item.checked = offered_.rows[at].primary.get() == 1 && slotsLeft-- > 0;
    for (const VolumeRecord& volume : found)
      if (rowHoldsVolume(row, volume)) item.held.push_back(heldText(volume));
    branches_[index(FixBranch::tableRows)].push_back(std::move(item));
    rowOf_.push_back(at);
  }
  for (const LogicalVolume& logical : offered_.logicals) {
    branches_[index(FixBranch::logicals)].push_back(
        {extentText(detailText(uiStrings.szLogicalDriveString), logical.start, logical.count, sectorBytes), true, {}});
  }
  for (std::size_t at = 0; at < offered_.bootVolumes.size(); ++at) {
    const VolumeRecord& volume = offered_.bootVolumes[at];
    const auto writes = bootRecordWrites(disk, volume);
    // No writes at all means the copy failed its checks. An empty list adds no item and no
    // warning.
    if (!writes) {
      bootsWithoutCopy_.push_back(heldText(volume));
    } else if (!writes->empty()) {
      // "DATA (NTFS): 12 MB"
      branches_[index(FixBranch::bootRecords)].push_back(
          {fixVolumeName(volume) + u" (" + volume.fileSystemName.get() + u"): " +
               byteSizeText(volume.sectorCount.get() * std::uint64_t{volume.bytesPerSector.get()}),
           true,
           {}});
      bootOf_.push_back(at);
    }
  }
}

bool FixDetails::branchChecked(FixBranch branch) const {
  const std::vector<FixItem>& list = items(branch);
  return std::any_of(list.begin(), list.end(), [](const FixItem& item) { return item.checked; });
}

bool FixDetails::anythingChecked() const {
  return branchChecked(FixBranch::tableRows) || branchChecked(FixBranch::logicals) ||
         branchChecked(FixBranch::bootRecords);
}

int FixDetails::checkedRows() const {
  const std::vector<FixItem>& rows = items(FixBranch::tableRows);
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const FixItem& item) { return item.checked; }));
}

FixCheckAnswer FixDetails::setChecked(FixBranch branch, std::size_t item, bool checked) {
  std::vector<FixItem>& list = branches_[index(branch)];
  if (item >= list.size()) return FixCheckAnswer::done;
  // Only newly checking a table row is limited by the slots. Unchecking, or checking an already
  // checked row, always goes through, and an index out of range changes nothing.
  if (checked && !list[item].checked && branch == FixBranch::tableRows && checkedRows() >= freeSlots_)
    return FixCheckAnswer::notEnoughSlots;
  list[item].checked = checked;
  return FixCheckAnswer::done;
}

void FixDetails::setBranch(FixBranch branch, bool checked) {
  std::vector<FixItem>& list = branches_[index(branch)];
  int slotsLeft = freeSlots_;
  // When checked is true, the table rows are checked from the first until the free slots run out.
  // When it is false, every item is cleared.
  for (FixItem& item : list) item.checked = checked && (branch != FixBranch::tableRows || slotsLeft-- > 0);
}

RepairRequest FixDetails::chosen() const {
  RepairRequest request;
  request.rows = offered_.rows;
  // Every row starts as not primary, so rows that got no item (start 0) stay 0 in the request.
  for (RebuiltPartitionEntry& row : request.rows) row.primary.set(0);
  const std::vector<FixItem>& rows = items(FixBranch::tableRows);
  for (std::size_t i = 0; i < rows.size(); ++i) request.rows[rowOf_[i]].primary.set(rows[i].checked ? 1 : 0);
  const std::vector<FixItem>& logicals = items(FixBranch::logicals);
  for (std::size_t i = 0; i < logicals.size(); ++i)
    if (logicals[i].checked) request.logicals.push_back(offered_.logicals[i]);
  const std::vector<FixItem>& boots = items(FixBranch::bootRecords);
  for (std::size_t i = 0; i < boots.size(); ++i)
    if (boots[i].checked) request.bootVolumes.push_back(offered_.bootVolumes[bootOf_[i]]);
  return request;
}

}  // namespace orvicel
