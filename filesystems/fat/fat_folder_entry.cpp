/*
 * Finds the record that names a folder in its parent. It reads the folder's first sector and takes
 * the parent cluster from the ".." slot there. It then lists the parent through findFolderRecord
 * until a record's first cluster equals the folder.
 */
#include "filesystems/fat/fat_folder_entry.h"

#include <cstring>
#include <vector>

#include "core/activity_table.h"
#include "core/case_tables.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

std::optional<NamedRecord> fatFindFolderEntry(MountedVolume& volume, EntryChecks& checks, std::uint32_t cluster, std::optional<std::u16string_view> name) {
  const ActivityScope activity{ActivityId::fatFindFolderEntry};
  // At least two slots are read, so the ".." slot at byte 32 is present even with a small sector.
  std::vector<std::byte> sector(std::max<std::size_t>(volume.source->sourceBytesPerSector(), 2 * fatSlotBytes));
  if (readClusterSector(volume, cluster, sector) != ReadOutcome::read) return std::nullopt;
  const auto* second = reinterpret_cast<const std::uint8_t*>(sector.data()) + fatSlotBytes;
  // The 11 name bytes must be exactly ".." followed by nine spaces.
  if (std::memcmp(second, "..         ", 11) != 0) return std::nullopt;
  const std::uint32_t parentCluster = fatSlotFirstCluster(FatSlot(second, fatSlotBytes));
  const std::uint32_t root = fatRootFolderId(volume);
  // A ".." with cluster 0 names the root: 1 on FAT12/16, the root cluster on FAT32.
  const std::uint32_t parent = parentCluster == 0 ? root : parentCluster;

  std::optional<NamedRecord> found;
  findFolderRecord(volume, checks, parent, fatModeFullChecks, [&](const ScanEntry& record, std::u16string_view recordName) {
    if (recordName == u".") return false;
    ScanEntry candidate = record;
    if (recordName == u"..") {
      candidate.kind = entryKindDotRecord;
      // Giving the parent's own ".." the root id for 0 lets it match when the folder asked for is
      // the root.
      if (candidate.firstCluster.get() == 0) candidate.firstCluster.set(root);
    }
    if (candidate.firstCluster.get() != cluster) return false;
    if (name && !sameNameIgnoringCase(recordName, *name)) return false;
    found = NamedRecord{candidate, std::u16string(recordName)};
    return true;
  });
  return found;
}

}  // namespace orvicel
