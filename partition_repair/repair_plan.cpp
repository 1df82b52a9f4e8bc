/*
 * Turns found volumes into a repair request, and a request into sector writes for an MBR disk.
 * repairRequestFor sorts the volumes by start and skips those that clash with what the tables
 * describe. Each one left becomes a logical volume inside the extended partition or a rebuilt
 * table row, and a row is marked primary while sector 0 has free slots. planRepair plans boot
 * records first, then the EBR chain, then the sector 0 table, and it returns a PlanFailure at the
 * first problem or when nothing would be written. No planned EBR or boot record write may touch a
 * volume that mounts.
 */
#include "partition_repair/repair_plan.h"

#include <algorithm>
#include <cstring>

#include "disk/partitions/partition_layout.h"
#include "partition_repair/boot_copies.h"
#include "partition_repair/ebr_chain.h"
#include "partition_repair/table_volumes.h"

namespace orvicel {
namespace {

struct Extent {
  std::uint64_t start = 0;
  std::uint64_t count = 0;
  // Ranges are half-open: {0,10} and {10,5} touch but do not overlap.
  bool overlaps(const Extent& other) const {
    return start < other.start + other.count && other.start < start + count;
  }
};

// Either a protective entry in sector 0 or the header signature in sector 1 marks the disk as GPT;
// sector 1 is read even when sector 0 has no mark.
bool isGptDisk(DiskSectors& disk, std::span<const std::uint8_t> sector0) {
  if (hasBootMark(sector0)) {
    for (int i = 0; i < mbrEntryCount; ++i)
      if (mbrEntry(sector0, i).type() == gptProtectiveType) return true;
  }
  const std::vector<std::uint8_t> header = readDiskSector(disk, 1);
  return header.size() >= 8 && std::memcmp(header.data(), "EFI PART", 8) == 0;
}

bool allZero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

// Sector 0 may take rows when it is a partition table, or nothing at all
// (a wiped disk): never when it is a volume's boot sector or loader code
// without the mark.
bool takesRows(std::span<const std::uint8_t> sector0) {
  if (!hasBootMark(sector0)) return allZero(sector0);
  return !holdsVolumeBootSector(sector0);
}

std::vector<Extent> keptEntries(std::span<const std::uint8_t> sector0) {
  std::vector<Extent> kept;
  if (!hasBootMark(sector0)) return kept;
  for (int i = 0; i < mbrEntryCount; ++i) {
    const MbrEntry entry = mbrEntry(sector0, i);
    // Every used slot counts, even one of zero size, which is taken as one sector so that overlap
    // checks still see it.
    if (entry.type() != 0) kept.push_back({entry.start(), std::max<std::uint64_t>(entry.count(), 1)});
  }
  return kept;
}

std::optional<PlanFailure> checkRows(DiskSectors& disk, std::span<const std::uint8_t> sector0,
                                     std::span<const MbrEntry> rows) {
  std::vector<Extent> taken = keptEntries(sector0);
  // Each row needs its own free slot; e.g. three used slots leave room for one row.
  int freeSlots = mbrEntryCount - static_cast<int>(taken.size());
  if (static_cast<int>(rows.size()) > freeSlots) return PlanFailure{PlanRefusal::notEnoughSlots, 0};
  int extended = 0;
  // Extended entries already present count, so that a restored one can make a second.
  if (hasBootMark(sector0)) {
    for (int i = 0; i < mbrEntryCount; ++i) extended += isExtendedType(mbrEntry(sector0, i).type()) ? 1 : 0;
  }
  for (const MbrEntry& row : rows) {
    const Extent extent{row.start(), row.count()};
    // The subtraction avoids overflow: on a 1000-sector disk, start 900 with count 100 passes and
    // count 101 is refused.
    if (extent.start > disk.sectorCount() || extent.count > disk.sectorCount() - extent.start)
      return PlanFailure{PlanRefusal::rowOutsideDisk, extent.start};
    for (const Extent& other : taken)
      if (extent.overlaps(other)) return PlanFailure{PlanRefusal::rowsOverlap, extent.start};
    // Rows already accepted join the taken list, so rows are also checked against each other.
    taken.push_back(extent);
    if (!isExtendedType(row.type())) continue;
    if (++extended > 1) return PlanFailure{PlanRefusal::twoExtended, extent.start};
    // A restored extended row must start with a valid EBR, so the chain it brings back already
    // exists.
    const std::vector<std::uint8_t> ebr = readDiskSector(disk, extent.start);
    if (ebr.empty()) return PlanFailure{PlanRefusal::unreadable, extent.start};
    if (!isValidEbr(ebr)) return PlanFailure{PlanRefusal::extendedWithoutChain, extent.start};
  }
  return std::nullopt;
}

std::optional<MbrEntry> extendedEntryOf(std::span<const std::uint8_t> sector0) {
  if (sector0.empty() || !hasBootMark(sector0)) return std::nullopt;
  for (int i = 0; i < mbrEntryCount; ++i) {
    const MbrEntry entry = mbrEntry(sector0, i);
    // The first non-empty extended entry is the container; any later one is ignored.
    if (isExtendedType(entry.type()) && !entry.empty()) return entry;
  }
  return std::nullopt;
}

// Sector 0 with the rows in its free slots, in row order.
std::variant<PlannedWrite, PlanFailure> tableWrite(DiskSectors& disk, std::span<const MbrEntry> rows) {
  std::vector<std::uint8_t> sector0 = readDiskSector(disk, 0);
  if (sector0.empty()) return PlanFailure{PlanRefusal::unreadable, 0};
  // GPT is ruled out before the sector's role is judged, even for an all-zero sector 0.
  if (isGptDisk(disk, sector0)) return PlanFailure{PlanRefusal::gptDisk, 0};
  if (!takesRows(sector0)) return PlanFailure{PlanRefusal::notAPartitionTable, 0};
  if (const auto failure = checkRows(disk, sector0, rows)) return *failure;

  PlannedWrite write;
  write.step = RepairStep::partitionTable;
  write.sectorCount = 1;
  write.before = sector0;
  const bool marked = hasBootMark(sector0);
  auto row = rows.begin();
  for (int i = 0; i < mbrEntryCount && row != rows.end(); ++i) {
    // Rows fill the slots of type 0 in slot order; on an unmarked, all-zero sector every slot is
    // free.
    if (marked && mbrEntry(sector0, i).type() != 0) continue;
    MbrEntry entry = *row++;
    // The boot flag is cleared and the CHS fields are recomputed from the row's start and count.
    entry.bytes[0] = 0;
    encodeChs(entry, entry.start(), entry.count());
    std::copy(entry.bytes.begin(), entry.bytes.end(),
              sector0.begin() + static_cast<std::ptrdiff_t>(mbrEntriesOffset + i * mbrEntryBytes));
  }
  // The mark is always set, so a wiped sector 0 becomes a table.
  sector0[510] = 0x55;
  sector0[511] = 0xAA;
  write.after = std::move(sector0);
  return write;
}

// The sectors a found volume takes: a copy of its boot sector in the sector
// behind the last its boot sector counts (NTFS keeps one there) belongs to
// it.
Extent extentOf(DiskSectors& disk, const VolumeRecord& volume) {
  Extent extent{volume.startSector.get(), volume.sectorCount.get()};
  if (bootCopyJustPast(disk, volume)) ++extent.count;
  return extent;
}

// Where the repair may write a volume's boot record: where the table lists
// a volume whose boot sector the probe finds damaged, or where a row or
// logical volume the plan writes puts one.
std::vector<std::uint64_t> bootRepairStarts(std::span<const TableVolume> table, std::span<const MbrEntry> rows,
                                            std::span<const LogicalVolume> logicals) {
  std::vector<std::uint64_t> starts;
  for (const TableVolume& volume : table)
    if (volume.bootDamaged) starts.push_back(volume.start);
  for (const MbrEntry& row : rows)
    if (!isExtendedType(row.type())) starts.push_back(row.start());
  for (const LogicalVolume& logical : logicals) starts.push_back(logical.start);
  return starts;
}

bool touchesMountingVolume(std::span<const TableVolume> table, const PlannedWrite& write) {
  // The larger of the sectors written and the area kept is tested, so the backed-up area cannot
  // reach into a mounting volume either.
  return mountingVolumeOver(table, write.firstSector, std::max(write.sectorCount, write.areaSectors)) != nullptr;
}

void planBootRecords(DiskSectors& disk, const RepairRequest& request, std::span<const TableVolume> table,
                     RepairPlan& plan) {
  const std::vector<std::uint64_t> starts = bootRepairStarts(table, plan.restoredRows, request.logicals);
  for (const VolumeRecord& volume : request.bootVolumes) {
    const std::uint64_t start = volume.startSector.get();
    // A volume at no start in the list is left alone, even when its boot record is damaged.
    if (std::find(starts.begin(), starts.end(), start) == starts.end()) {
      plan.bootsLeftAlone.push_back(start);
      continue;
    }
    auto writes = bootRecordWrites(disk, volume);
    if (!writes) {
      plan.bootsWithoutCopy.push_back(start);
      continue;
    }
    // A volume's writes are taken all or none: if any one touches a mounting volume, the volume is
    // left alone.
    if (std::any_of(writes->begin(), writes->end(), [&](const PlannedWrite& w) { return touchesMountingVolume(table, w); })) {
      plan.bootsLeftAlone.push_back(start);
      continue;
    }
    for (PlannedWrite& write : *writes) {
      // A sector that an earlier write already starts at is not planned twice; the first write
      // planned there wins.
      const bool planned = std::any_of(plan.writes.begin(), plan.writes.end(),
                                       [&](const PlannedWrite& w) { return w.firstSector == write.firstSector; });
      if (!planned) plan.writes.push_back(std::move(write));
    }
  }
}

}  // namespace

PlanResult planRepair(DiskSectors& disk, const RepairRequest& request) {
  RepairPlan plan;
  const std::vector<TableVolume> described = tableVolumes(disk);
  for (const RebuiltPartitionEntry& row : request.rows)
    if (row.primary.get() == 1 && !row.entry.empty()) plan.restoredRows.push_back(row.entry);
  // Boot records are planned against the table as it is on disk now, before any other write.
  planBootRecords(disk, request, described, plan);
  if (!request.logicals.empty()) {
    const std::vector<std::uint8_t> sector0 = readDiskSector(disk, 0);
    const std::optional<MbrEntry> container = extendedEntryOf(sector0);
    // The container must be in the current sector 0; a restored extended row does not count, as
    // sector 0 is read again from disk.
    if (!container) return PlanFailure{PlanRefusal::noExtendedPartition, 0};
    auto chain = ebrChainWrites(disk, *container, request.logicals);
    if (auto* failure = std::get_if<PlanFailure>(&chain)) return *failure;
    for (PlannedWrite& write : std::get<std::vector<PlannedWrite>>(chain)) {
      // An EBR goes into free sectors between volumes, never into one that mounts.
      if (touchesMountingVolume(described, write)) return PlanFailure{PlanRefusal::rowsOverlap, write.firstSector};
      plan.writes.push_back(std::move(write));
    }
  }
  if (!plan.restoredRows.empty()) {
    // The table write comes last in the plan.
    auto table = tableWrite(disk, plan.restoredRows);
    if (auto* failure = std::get_if<PlanFailure>(&table)) return *failure;
    plan.writes.push_back(std::move(std::get<PlannedWrite>(table)));
  }
  // This also covers a request whose every boot record was left alone or lacked a copy.
  if (plan.writes.empty()) return PlanFailure{PlanRefusal::nothingToDo, 0};
  return plan;
}

int freePrimarySlots(DiskSectors& disk) {
  const std::vector<std::uint8_t> sector0 = readDiskSector(disk, 0);
  // An unreadable sector 0, one that cannot take rows and a GPT disk all report no free slots.
  if (sector0.empty() || !takesRows(sector0) || isGptDisk(disk, sector0)) return 0;
  return mbrEntryCount - static_cast<int>(keptEntries(sector0).size());
}

std::uint8_t partitionTypeFor(const VolumeRecord& volume) {
  // A fitting type from the volume wins; 0 from here means none is known, and repairRequestFor
  // skips the volume.
  if (volume.fittingType != 0) return volume.fittingType;
  const std::u16string name = volume.fileSystemName.get();
  if (name == u"FAT32") return 0x0C;
  if (name == u"FAT16") return 0x0E;
  if (name == u"FAT12") return 0x01;
  if (name == u"NTFS" || name == u"EXFAT") return 0x07;
  if (name.starts_with(u"Ext") || name.starts_with(u"EXT")) return 0x83;
  return 0;
}

RepairRequest repairRequestFor(DiskSectors& disk, std::span<const VolumeRecord> found) {
  RepairRequest request;
  std::vector<Extent> described;
  const PartitionLayout layout = readPartitionLayout(disk);
  for (const PartitionSlot& slot : layout.slots) {
    // A disk without a table is offered as one volume: that describes none.
    if (slot.origin != SlotOrigin::wholeDisk) described.push_back({slot.start, std::max<std::uint64_t>(slot.count, 1)});
  }
  const std::vector<std::uint8_t> sector0 = readDiskSector(disk, 0);
  const std::vector<Extent> kept = keptEntries(sector0);
  described.insert(described.end(), kept.begin(), kept.end());
  const std::optional<MbrEntry> container = extendedEntryOf(sector0);
  // With no container the extent is empty, and every use of it is guarded by container.
  const Extent extended = container ? Extent{container->start(), container->count()} : Extent{};
  int freeSlots = mbrEntryCount - static_cast<int>(kept.size());

  std::vector<VolumeRecord> volumes(found.begin(), found.end());
  // The stable sort keeps found order among equal starts, so the first volume found at a start is
  // taken and later ones clash with it.
  std::stable_sort(volumes.begin(), volumes.end(), [](const VolumeRecord& a, const VolumeRecord& b) {
    return a.startSector.get() < b.startSector.get();
  });
  // Boot records are offered where the tables put a volume, or where a row
  // or logical volume of this request will.
  std::vector<std::uint64_t> volumeStarts;
  // Every slot of the current layout counts as a start, including the slot that offers a
  // table-less disk as one volume.
  for (const PartitionSlot& slot : layout.slots) volumeStarts.push_back(slot.start);
  RebuiltTable table;
  for (const VolumeRecord& volume : volumes) {
    if (volume.damaged.get() != 0 || volume.sectorCount.get() == 0) continue;
    // The extent includes an NTFS-style copy just past the volume, so a later volume over that
    // copy clashes.
    const Extent extent = extentOf(disk, volume);
    const std::uint8_t type = partitionTypeFor(volume);
    const auto clashes = [&](const Extent& e) {
      // The container holds its logical volumes; it clashes only with what crosses its edges.
      const bool inside = container && e.start == extended.start && e.count == extended.count &&
                          extent.start > extended.start && extent.start + extent.count <= extended.start + extended.count;
      // With a container {2048, 10000}, a volume {4096, 2000} lies inside it and does not clash
      // with it, while {1000, 2000} crosses its edge and does.
      return !inside && e.overlaps(extent);
    };
    // Each accepted extent joins the described list, so a later volume that overlaps it is
    // skipped.
    if (type == 0 || std::any_of(described.begin(), described.end(), clashes)) continue;
    described.push_back(extent);
    // A volume that reaches here and overlaps the container lies inside it, since one that crossed
    // its edges clashed with the container's kept entry.
    if (container && extent.overlaps(extended)) {
      request.logicals.push_back({extent.start, extent.count, type});
      volumeStarts.push_back(extent.start);
    } else if (table.addVolume(type, extent.start, extent.count)) {
      // Checked for as many free slots as sector 0 has, in the order of the disk.
      RebuiltPartitionEntry row = table.rows().back();
      // With two free slots, three rows are marked 1, 1 and 0, in disk order; planRepair writes
      // only those marked 1.
      row.primary.set(freeSlots-- > 0 ? 1 : 0);
      request.rows.push_back(row);
      volumeStarts.push_back(extent.start);
    }
  }
  for (const VolumeRecord& volume : volumes) {
    const bool placed = std::find(volumeStarts.begin(), volumeStarts.end(), volume.startSector.get()) != volumeStarts.end();
    // Boot volumes are offered only at starts collected above, and only when undamaged and of
    // nonzero size.
    if (placed && volume.damaged.get() == 0 && volume.sectorCount.get() != 0) request.bootVolumes.push_back(volume);
  }
  return request;
}

}  // namespace orvicel
