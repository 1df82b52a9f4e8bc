#include "filesystems/exfat/exfat_free_space_inspector.h"

#include <algorithm>
#include <array>

#include "core/allocation_map.h"
#include "disk/sector_buffers.h"
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/exfat/exfat_volume_checks.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/free_space/free_space_map.h"

namespace orvicel {
namespace {

// What a set found in free space without its name is listed as, so the
// user sees a row to pick instead of a blank.
constexpr std::u16string_view unnamedEntrySetName = u"NO NAME";

std::u16string_view shownName(std::u16string_view name) { return name.empty() ? unnamedEntrySetName : name; }

constexpr std::size_t entrySlotBytes = 32;
constexpr std::size_t minBytesFromSet = 96;

// Entry types a cluster of folder data begins with: a File entry (live or
// deleted) or one of the root's own entries.
constexpr std::array<std::uint8_t, 5> folderStartTypes{0x05, 0x81, 0x82, 0x83, 0x85};

}  // namespace

ExfatFreeSpaceInspector::ExfatFreeSpaceInspector(MountedVolume& volume, ScanResults results, EntryChecks& checks)
    : volume_(volume), results_(results), checks_(checks), appender_(results, exfatLostEntryKey),
      bounds_(remnantBoundsOf(volume)) {
  parser_.volume = &volume;
  parser_.checks = &checks;
  parser_.workBuffer = platform::PageMemory::allocate(exfatWorkBufferBytes(volume));
}

std::uint64_t ExfatFreeSpaceInspector::prepare(FreeSpaceMappingProgress&) { return freeClustersToScan(volume_); }

bool ExfatFreeSpaceInspector::isFree(std::uint64_t cluster) const { return isClusterFree(volume_, cluster); }

// As many clusters as the source's cluster work buffer holds.
std::uint64_t ExfatFreeSpaceInspector::largestRun() const {
  const std::uint64_t clusterBytes = std::max<std::uint32_t>(volume_.bytesPerCluster, 1);
  return std::max<std::uint64_t>(1, std::max<std::uint64_t>(clusterBytes, generalIoBufferBytes) / clusterBytes);
}

// Folder data first, so that entries found there keep the folder they were
// listed in; the search for entry sets then adds only what no listing had.
void ExfatFreeSpaceInspector::inspectRun(const FreeRun& run) {
  const std::span<const std::byte> bytes = std::as_bytes(run.bytes);
  const std::size_t clusterBytes = volume_.bytesPerCluster;
  if (clusterBytes == 0) return;
  const std::uint64_t whole = std::min<std::uint64_t>(run.clusterCount, bytes.size() / clusterBytes);
  for (std::uint64_t i = 0; i < whole && !results_.stopRequested(); ++i) {
    const std::uint64_t cluster = run.firstCluster + i;
    if (cluster > volume_.lastCluster) break;
    const auto type = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i) * clusterBytes]);
    if (std::find(folderStartTypes.begin(), folderStartTypes.end(), type) != folderStartTypes.end()) {
      takeFolderData(static_cast<std::uint32_t>(cluster));
    }
  }
  searchEntrySets(bytes);
}

void ExfatFreeSpaceInspector::searchEntrySets(std::span<const std::byte> bytes) {
  parser_.folder = bytes;
  ExfatEntrySetSearch search(bytes);
  std::size_t position = 0;
  while (position < bytes.size() && bytes.size() - position >= minBytesFromSet && !results_.stopRequested()) {
    const auto found = search.next(position);
    if (!found) break;
    const std::size_t slot = *found;
    ScanEntry record;
    const ExfatSetResult result = exfatParseEntrySet(static_cast<std::uint32_t>(slot), record, exfatModeScan, parser_);
    const std::u16string_view name = shownName(parser_.name());
    if (result.outcome == ExfatSetOutcome::parsed && judgeRemnant(record, name, bounds_) == RemnantFlaw::none) {
      record.parent.set(noKnownParentFolder);
      record.folderId.set(noKnownParentFolder);
      appender_.appendUnlessListed(record, name);
    }
    position = slot + entrySlotBytes;
  }
  parser_.folder = {};
}

void ExfatFreeSpaceInspector::takeFolderData(std::uint32_t cluster) {
  ExfatFolderRef folder = exfatFolderById(cluster);
  folder.onDisk = true;
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = exfatFindFirst(volume_, checks_, &results_.lists(), folder, record, exfatModeScan, index, size, arrayBytes,
                               noDisplayFilter, {});
  if (!handle) return;
  handle->common.noFilter = 1;
  do {
    // An entry without clusters owns nothing still in use: it is as lost as its folder.
    const std::uint32_t first = record.firstCluster.get();
    const bool existing = record.deleted == 0 && record.kind != entryKindOverwritten &&
                          record.kind != entryKindLikelyOverwritten && first != 0 && !isClusterFree(volume_, first);
    if (existing) continue;
    allocMapMark(volume_.allocationMap, cluster, clusterUsed);
    if (appender_.appendUnlessListed(record, shownName(handle->currentLongName())) == AppendOutcome::listFull) break;
  } while (!results_.stopRequested() && exfatFindNext(*handle, record, exfatModeScan, index) == FindNext::found);
  exfatCloseDir(std::move(handle));
}

}  // namespace orvicel
