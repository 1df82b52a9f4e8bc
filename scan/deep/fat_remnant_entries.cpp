#include "scan/deep/fat_remnant_entries.h"

#include <algorithm>

#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/fat/fat_entry_parser.h"
#include "filesystems/fat/fat_plausible_entry.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// The search needs this much from a slot to judge it.
constexpr std::size_t minBytesFromSlot = 96;
// Room for the longest entry: twenty long-name slots and the 8.3 slot.
constexpr std::size_t longestEntryBytes = 21 * fatSlotBytes;
constexpr std::uint32_t parserWorkClusters = 2;

}  // namespace

FatRemnantSearch::FatRemnantSearch(MountedVolume& volume, ScanControl& control, LostEntryAppender& appender)
    : volume_(volume), control_(control), appender_(appender) {
  parser_.volume = &volume;
  parser_.folderId = noKnownParentFolder;
  parser_.allocateWork(volume.bytesPerCluster, volume.source->sourceBytesPerSector(), parserWorkClusters);
}

// The plausibility test gives up at the first slot that rules folder data
// out (an empty slot, say), so it is asked cluster by cluster: folder data
// begins on a cluster, and one cluster of zeros must not hide the next.
void FatRemnantSearch::search(std::span<const std::uint8_t> bytes, std::size_t searchedBytes, std::uint64_t firstCluster,
                              const ClusterClaims& folders) {
  const std::size_t end = std::min(searchedBytes, bytes.size());
  const std::size_t clusterBytes = std::max<std::size_t>(volume_.bytesPerCluster, fatSlotBytes);
  std::size_t position = 0;
  while (position < end && end - position >= minBytesFromSlot && !control_.abortAll) {
    const std::size_t clusterIndex = position / clusterBytes;
    const std::size_t clusterEnd = (clusterIndex + 1) * clusterBytes;
    if (folders.claimed(firstCluster + clusterIndex)) {
      position = clusterEnd;
      continue;
    }
    const std::size_t windowEnd = std::min(end, clusterEnd + minBytesFromSlot - fatSlotBytes);
    const auto found = fatFindPlausibleEntry(bytes.subspan(position, windowEnd - position));
    if (!found || position + *found >= clusterEnd) {
      position = clusterEnd;
      continue;
    }
    takeEntryAt(bytes, position + *found);
    position += *found + fatSlotBytes;
  }
}

void FatRemnantSearch::takeEntryAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::size_t windowBytes = std::min(longestEntryBytes, bytes.size() - offset);
  parser_.folder.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                        bytes.begin() + static_cast<std::ptrdiff_t>(offset + windowBytes));
  parser_.size = static_cast<std::uint32_t>(windowBytes);
  parser_.position = 0;
  parser_.step = 0;
  parser_.clearLongName();
  ScanEntry record;
  if (fatParseEntry(parser_, 0, record, fatModeFullChecks) == 0) return;
  if (record.firstCluster.get() == unusableShortNameCluster) return;
  const std::u16string_view name = parser_.currentLongName();
  if (name.empty() || name == u"." || name == u"..") return;
  record.parent.set(noKnownParentFolder);
  record.folderId.set(noKnownParentFolder);
  appender_.appendUnlessListed(record, name);
}

}  // namespace orvicel
