#include "disk/partitions/partition_layout.h"

#include <algorithm>
#include <array>

namespace orvicel {
namespace {

// The slot's extent on the disk: nothing when it starts beyond the disk,
// its count cut at the disk's end otherwise.
std::optional<PartitionSlot> placedSlot(PartitionSlot slot, std::uint64_t capacity) {
  if (slot.start == 0 || slot.start >= capacity) return std::nullopt;
  slot.count = std::min(slot.count, capacity - slot.start);
  return slot;
}

class LayoutBuilder {
 public:
  explicit LayoutBuilder(DiskSectors& disk) : disk_(disk), capacity_(disk.sectorCount()) {}

  PartitionLayout build() {
    const std::vector<std::uint8_t> mbr = readDiskSector(disk_, 0);
    if (mbr.empty()) return std::move(layout_);
    const bool isMbr = hasBootMark(mbr) && std::all_of(entryIndexes.begin(), entryIndexes.end(), [&](int i) {
                         const std::uint8_t flag = mbrEntry(mbr, i).bootFlag();
                         return flag == 0 || flag == 0x80;
                       });
    if (!isMbr) {
      layout_.slots.push_back(PartitionSlot{SlotOrigin::wholeDisk, 0, capacity_, std::nullopt, std::nullopt});
      return std::move(layout_);
    }
    // A GPT at LBA 1 is read whatever the MBR says: behind a protective or
    // hybrid MBR, or beside a DOS table that a tool left a header under.
    addGpt(firstProtectiveStart(mbr).value_or(1));
    for (const int i : entryIndexes) addPrimary(mbrEntry(mbr, i));
    return std::move(layout_);
  }

 private:
  static constexpr std::array<int, mbrEntryCount> entryIndexes{0, 1, 2, 3};

  static std::optional<std::uint64_t> firstProtectiveStart(std::span<const std::uint8_t> mbr) {
    for (const int i : entryIndexes) {
      const MbrEntry entry = mbrEntry(mbr, i);
      if (entry.type() == gptProtectiveType && entry.start() != 0) return entry.start();
    }
    return std::nullopt;
  }

  void addGpt(std::uint64_t headerLba) {
    const auto table = readGpt(disk_, headerLba);
    if (!table) return;
    layout_.gptFromBackup = table->fromBackup;
    for (const GptEntry& entry : table->entries) {
      if (entry.lastLba() < entry.firstLba()) continue;
      const std::uint64_t span = entry.lastLba() - entry.firstLba();
      if (span == ~std::uint64_t{0}) continue;
      add(PartitionSlot{SlotOrigin::gpt, entry.firstLba(), span + 1, std::nullopt, entry});
    }
  }

  void addPrimary(const MbrEntry& entry) {
    if (entry.empty() || entry.type() == gptProtectiveType) return;
    if (isExtendedType(entry.type())) {
      layout_.hasExtended = true;
      addLogicals(entry.start());
      return;
    }
    // A hybrid MBR repeats GPT partitions; each is listed once, from the GPT.
    if (std::any_of(layout_.slots.begin(), layout_.slots.end(), [&](const PartitionSlot& slot) {
          return slot.origin == SlotOrigin::gpt && slot.start == entry.start();
        }))
      return;
    add(PartitionSlot{SlotOrigin::primary, entry.start(), entry.count(), entry, std::nullopt});
  }

  void addLogicals(std::uint64_t extendedStart) {
    for (const EbrRecord& record : walkEbrChain(disk_, extendedStart).records) {
      if (!record.logical) continue;
      const MbrEntry& entry = *record.logical;
      add(PartitionSlot{SlotOrigin::logical, record.sector + entry.start(), entry.count(), entry, std::nullopt});
    }
  }

  // A table that names one extent twice (copied GPT entries, an extended
  // entry repeated in the MBR) still holds one volume there.
  void add(PartitionSlot slot) {
    const auto placed = placedSlot(slot, capacity_);
    if (!placed) return;
    const bool listed = std::any_of(layout_.slots.begin(), layout_.slots.end(), [&](const PartitionSlot& other) {
      return other.start == placed->start && other.count == placed->count;
    });
    if (!listed) layout_.slots.push_back(*placed);
  }

  DiskSectors& disk_;
  std::uint64_t capacity_;
  PartitionLayout layout_;
};

}  // namespace

PartitionLayout readPartitionLayout(DiskSectors& disk) { return LayoutBuilder(disk).build(); }

}  // namespace orvicel
