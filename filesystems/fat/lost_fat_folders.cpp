#include "filesystems/fat/lost_fat_folders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "core/allocation_map.h"
#include "filesystems/fat/fat_cluster_state.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_directory_load.h"
#include "filesystems/fat/fat_find.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

constexpr std::size_t folderTestBytes = 512;
constexpr std::array<std::uint8_t, 11> dotName{'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr std::array<std::uint8_t, 11> dotDotName{'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

FatSlot slotByIndex(std::span<const std::uint8_t> bytes, std::size_t index) {
  return FatSlot(bytes.data() + index * fatSlotBytes, fatSlotBytes);
}

bool startsWithName(FatSlot slot, const std::array<std::uint8_t, 11>& name) {
  return std::equal(name.begin(), name.end(), slot.begin());
}

// "." then ".." and a third entry in use: the first cluster of a folder.
bool startsLostFolder(std::span<const std::uint8_t> cluster) {
  if (cluster.size() < 3 * fatSlotBytes) return false;
  const std::uint8_t third = cluster[2 * fatSlotBytes];
  return startsWithName(slotByIndex(cluster, 0), dotName) && startsWithName(slotByIndex(cluster, 1), dotDotName) && third != 0 &&
         third != fatDeletedMark;
}

bool isDotEntryName(FatSlot slot) {
  return slot[0] == '.' && (slot[1] == ' ' || (slot[1] == '.' && slot[2] == ' '));
}

// Which long-name slots may stand first: where folder data starts, only
// the first slot of a name (in disk order); in a later cluster of the same
// folder, any slot of a name that began in the cluster before.
enum class NameSlotsAllowed : bool { firstOfName, anyOfName };

bool acceptableFolderSlot(FatSlot slot, std::uint64_t lastCluster, NameSlotsAllowed names) {
  if (!isValidFatDirEntry(slot)) return false;
  const std::uint8_t attribute = slot[11];
  if (attribute > 0x3F) return false;
  if (attribute == fatAttributeLongName) {
    const bool noCluster = slot[26] == 0 && slot[27] == 0;
    const bool lastOfName = slot[0] >= 0x41 && slot[0] <= 0x54;
    const bool laterOfName = names == NameSlotsAllowed::anyOfName && slot[0] >= 0x01 && slot[0] <= 0x14;
    return noCluster && (lastOfName || laterOfName || slot[0] == fatDeletedMark);
  }
  if (isDotEntryName(slot) || (attribute & attributeVolumeLabel) != 0) return true;
  const bool printableName = std::all_of(slot.begin() + 1, slot.begin() + 11, [](std::uint8_t b) { return b >= 0x20 && b <= 0x7F; });
  return printableName && fatSlotFirstCluster(slot) <= lastCluster;
}

// A slot listing returns that is no entry of its own: no name, the
// placeholder of a deleted entry whose name is gone, "." and "..".
bool isPlaceholder(const ScanEntry& record, std::u16string_view name) {
  return name.empty() || (name == u"?" && record.size.get() == 0) || name == u"." || name == u"..";
}

// Whether a cluster that a folder's listing reached still holds that
// folder's entries: without a chain the listing reads on into whatever
// follows, often the data of the folder's own files.
bool continuesFolder(std::span<const std::uint8_t> cluster, std::uint64_t lastCluster) {
  if (cluster.size() < fatSlotBytes) return false;
  const FatSlot first = slotByIndex(cluster, 0);
  return first[0] != 0 && acceptableFolderSlot(first, lastCluster, NameSlotsAllowed::anyOfName);
}

bool isLabel(const ScanEntry& record) { return (record.attribute & attributeVolumeLabel) != 0; }

}  // namespace

std::u16string lostFolderName(std::uint32_t cluster) {
  std::array<char, 16> digits{};
  std::snprintf(digits.data(), digits.size(), "#%.9u", static_cast<unsigned>(cluster));
  return std::u16string(digits.data(), digits.data() + std::strlen(digits.data()));
}

std::size_t countLeadingFolderSlots(std::span<const std::uint8_t> bytes, std::uint64_t lastCluster) {
  const std::size_t slots = std::min(bytes.size(), folderTestBytes) / fatSlotBytes;
  std::size_t accepted = 0;
  while (accepted < slots) {
    const FatSlot slot = slotByIndex(bytes, accepted);
    if (slot[0] == 0 || !acceptableFolderSlot(slot, lastCluster, NameSlotsAllowed::firstOfName)) break;
    ++accepted;
  }
  return accepted;
}

LostFatFolderFinder::LostFatFolderFinder(MountedVolume& volume, ScanResults results, EntryChecks& checks,
                                         LostEntryAppender& appender)
    : volume_(volume),
      results_(results),
      checks_(checks),
      appender_(appender),
      bounds_(remnantBoundsOf(volume)),
      work_(std::max<std::size_t>({volume.bytesPerCluster, volume.source->sourceBytesPerSector(), folderTestBytes})) {}

void LostFatFolderFinder::findLostDirectories(std::span<const std::uint8_t> bytes, std::uint64_t firstCluster,
                                              std::uint64_t clusterCount) {
  const std::size_t clusterBytes = volume_.bytesPerCluster;
  if (clusterBytes == 0) return;
  const std::uint64_t whole = std::min<std::uint64_t>(clusterCount, bytes.size() / clusterBytes);
  for (std::uint64_t i = 0; i < whole && !results_.stopRequested(); ++i) {
    const std::uint64_t number = firstCluster + i;
    if (number > volume_.lastCluster) break;
    inspectCluster(bytes.subspan(static_cast<std::size_t>(i) * clusterBytes, clusterBytes),
                   static_cast<std::uint32_t>(number));
  }
}

void LostFatFolderFinder::inspectCluster(std::span<const std::uint8_t> cluster, std::uint32_t number) {
  if (startsLostFolder(cluster)) {
    takeLostFolder(cluster, number);
    return;
  }
  // A cluster that a folder found earlier ran into is that folder's.
  if (cluster[0] == 0 || claims_.claimed(number)) return;
  if (countLeadingFolderSlots(cluster, volume_.lastCluster) > 0) takeFolderData(number);
}

bool LostFatFolderFinder::isFolderCluster(std::uint32_t cluster) {
  return cluster == volume_.rootCluster || isDirectoryCluster(volume_, cluster, work_) == 1;
}

template <class Visit>
std::uint32_t LostFatFolderFinder::listFolder(std::uint32_t folderId, Visit visit) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  std::uint32_t lastSlot = 0;
  auto handle = fatFindFirst(volume_, checks_, &results_.lists(), folderId, record, fatModeFullChecks, index, size, arrayBytes,
                             noDisplayFilter, {});
  if (!handle) return 0;
  handle->noFilter = 1;
  const std::span<const std::uint8_t> data = handle->folderData();
  const std::size_t clusterBytes = volume_.bytesPerCluster;
  std::size_t checkedClusters = 1;
  do {
    // The cluster of the entry's last slot: an entry may begin in one
    // cluster and end in the next.
    const std::size_t entryEnd = std::size_t{record.slotOffset.get()} + std::max<std::uint32_t>(handle->step, 1) - 1;
    const std::size_t slotCluster = entryEnd / clusterBytes;
    for (; checkedClusters <= slotCluster; ++checkedClusters) {
      const std::size_t start = checkedClusters * clusterBytes;
      if (start >= data.size() || !continuesFolder(data.subspan(start, std::min(clusterBytes, data.size() - start)),
                                                   volume_.lastCluster)) {
        fatCloseDir(std::move(handle));
        return lastSlot;
      }
    }
    lastSlot = std::max(lastSlot, record.slotOffset.get());
    if (record.firstCluster.get() == unusableShortNameCluster) continue;
    if (!visit(record, handle->currentLongName())) break;
  } while (!results_.stopRequested() && fatFindNext(*handle, record, fatModeFullChecks, index) == FindNext::found);
  fatCloseDir(std::move(handle));
  return lastSlot;
}

void LostFatFolderFinder::claimFolderClusters(std::uint32_t first, std::uint32_t lastSlotOffset, bool markUsed) {
  const std::uint64_t clusters = std::uint64_t{lastSlotOffset} / volume_.bytesPerCluster + 1;
  claims_.claim(first, first + clusters - 1);
  if (markUsed) allocMapMarkRange(volume_.allocationMap, first, clusters, clusterUsed);
}

const LostFatFolderFinder::NamedFolder* LostFatFolderFinder::subfolderOf(std::uint32_t parent, std::uint32_t cluster) {
  if (listedParent_ != parent) {
    listedParent_ = parent;
    parentSubfolders_.clear();
    if (parent <= volume_.lastCluster && isFolderCluster(parent)) {
      listFolder(parent, [&](const ScanEntry& record, std::u16string_view recordName) {
        if (!isPlaceholder(record, recordName) && !isLabel(record) && isFolder(record)) {
          parentSubfolders_.try_emplace(record.firstCluster.get(), NamedFolder{record, std::u16string(recordName)});
        }
        return true;
      });
    }
  }
  const auto found = parentSubfolders_.find(cluster);
  return found == parentSubfolders_.end() ? nullptr : &found->second;
}

void LostFatFolderFinder::takeLostFolder(std::span<const std::uint8_t> cluster, std::uint32_t number) {
  std::uint32_t parent = fatSlotFirstCluster(slotByIndex(cluster, 1));
  if (parent == 0) parent = volume_.rootCluster;

  ScanEntry folder;
  std::u16string name = lostFolderName(number);
  if (const NamedFolder* listed = subfolderOf(parent, number)) {
    folder = listed->record;
    name = listed->name;
  }
  folder.parent.set(parent);
  folder.firstCluster.set(number);
  folder.kind = entryKindNormal;
  folder.attribute = attributeFolder;
  folder.deleted = 0;
  folder.allocated = 0;
  folder.endVerified = 0;
  if (appender_.appendUnlessListed(folder, name) == AppendOutcome::listFull) return;

  // Its entries are taken even when the folder's own record was listed
  // already (the parent's listing found it): each once.
  const std::uint32_t lastSlot = listFolder(number, [&](const ScanEntry& record, std::u16string_view recordName) {
    if (isPlaceholder(record, recordName)) return true;
    ScanEntry child = record;
    child.parent.set(number);
    return appender_.appendUnlessListed(child, recordName) != AppendOutcome::listFull;
  });
  claimFolderClusters(number, lastSlot, true);
}

void LostFatFolderFinder::takeFolderData(std::uint32_t number) {
  bool tookAny = false;
  const std::uint32_t lastSlot = listFolder(number, [&](const ScanEntry& record, std::u16string_view recordName) {
    if (isPlaceholder(record, recordName) || isLabel(record)) return true;
    // Without "." and ".." nothing but the slots vouch for the data being a
    // folder's, and the data of pictures passes the slot checks now and then.
    if (judgeRemnant(record, recordName, bounds_) != RemnantFlaw::none) return true;
    const std::uint32_t first = record.firstCluster.get();
    if (first > volume_.lastCluster) return true;
    if (isFolder(record)) {
      if (record.kind == entryKindOverwritten || !isFolderCluster(first)) return true;
    } else if (first == 0 && record.size.get() != 0) {
      return true;
    }
    // An entry without clusters owns nothing still in use: it is as lost as its folder.
    const bool existing = record.deleted == 0 && record.kind != entryKindOverwritten &&
                          record.kind != entryKindLikelyOverwritten && first != 0 && isFatClusterFree(volume_, first) == 0;
    if (existing) return true;
    tookAny = true;
    return appender_.appendUnlessListed(record, recordName) != AppendOutcome::listFull;
  });
  claimFolderClusters(number, lastSlot, tookAny);
}

}  // namespace orvicel
