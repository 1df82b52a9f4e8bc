#include "filesystems/fat/fat_remnant_entries.h"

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
// How far ahead of the slot it judges the search asks for the run's bytes.
// It is the first to touch a run the reading thread has just filled, and
// the hardware prefetcher stops at every page's end: asking a page ahead
// spares it a wait on each page's first lines.
constexpr std::size_t prefetchDistance = 4096;

// A cheap first look before the full test, which most slots of file data
// and of zeros fail at once: the first slot of a long name, or an 8.3 slot
// of a folder, a label or a plain entry with a name.
bool mayStartEntry(const std::uint8_t* slot) {
  const std::uint8_t first = slot[0];
  const std::uint8_t attribute = slot[11];
  if (attribute == fatAttributeLongName) {
    return (first >= 0x41 && first <= 0x4F) || first == fatDeletedMark || first == fatEscapedE5;
  }
  return first != 0 && first != ' ' && (attribute == 0 || attribute == 0x10 || attribute == 0x18);
}

// An 8.3 slot right behind the last slot of its own long name belongs to
// an entry judged from that name's first slot: alone it is no entry, least
// of all when its long name was refused.
bool endsLongNamedEntry(std::span<const std::uint8_t> bytes, std::size_t slot) {
  if (slot < fatSlotBytes) return false;
  const std::uint8_t* previous = bytes.data() + slot - fatSlotBytes;
  const std::uint8_t* shortSlot = bytes.data() + slot;
  return shortSlot[11] != fatAttributeLongName && previous[11] == fatAttributeLongName && (previous[0] & 0x3F) == 1 &&
         previous[13] == fatShortNameChecksum(std::span<const std::uint8_t, 11>(shortSlot, 11));
}

}  // namespace

FatRemnantSearch::FatRemnantSearch(MountedVolume& volume, ScanResults results, LostEntryAppender& appender)
    : volume_(volume), results_(results), appender_(appender), bounds_(remnantBoundsOf(volume)) {
  parser_.volume = &volume;
  parser_.folderId = noKnownParentFolder;
  parser_.allocateWork(volume.bytesPerCluster, volume.source->sourceBytesPerSector(), parserWorkClusters);
}

// Each slot is judged on its own rather than searched from the start of
// the run: the search gives up at the first slot that rules folder data
// out (an empty one, or a file's 8.3 slot after a long name cut off by the
// cluster before), and entries after it must not be hidden by it.
void FatRemnantSearch::search(std::span<const std::uint8_t> bytes, std::size_t searchedBytes, std::uint64_t firstCluster,
                              const ClusterClaims& folders) {
  const std::size_t end = std::min(searchedBytes, bytes.size());
  if (end < minBytesFromSlot) return;
  // The last slot with enough bytes behind it to be judged.
  const std::size_t lastSlot = end - minBytesFromSlot;
  const std::size_t clusterBytes = std::max<std::size_t>(volume_.bytesPerCluster, fatSlotBytes);
  // Slots are walked cluster by cluster: a claim is looked up once per
  // cluster, and the slot loop itself stays a plain stride.
  // The slots of an entry judged whole are not judged again on their own:
  // the 8.3 slot of an entry refused for its long name is no entry either.
  std::size_t judgedUpTo = 0;
  for (std::size_t clusterStart = 0; clusterStart <= lastSlot; clusterStart += clusterBytes) {
    if (results_.stopRequested()) return;
    if (folders.claimed(firstCluster + clusterStart / clusterBytes)) continue;
    const std::size_t clusterLastSlot = std::min(lastSlot, clusterStart + clusterBytes - 1);
    for (std::size_t slot = std::max(clusterStart, judgedUpTo); slot <= clusterLastSlot; slot += fatSlotBytes) {
      __builtin_prefetch(bytes.data() + std::min(slot + prefetchDistance, bytes.size() - 1));
      if (mayStartEntry(bytes.data() + slot) && !endsLongNamedEntry(bytes, slot) &&
          fatFindPlausibleEntry(bytes.subspan(slot, minBytesFromSlot)) == 0) {
        judgedUpTo = slot + takeEntryAt(bytes, slot);
        slot = std::max(slot, judgedUpTo) - fatSlotBytes;
      }
    }
  }
}

std::size_t FatRemnantSearch::takeEntryAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::size_t windowBytes = std::min(longestEntryBytes, bytes.size() - offset);
  parser_.folder.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                        bytes.begin() + static_cast<std::ptrdiff_t>(offset + windowBytes));
  parser_.size = static_cast<std::uint32_t>(windowBytes);
  parser_.position = 0;
  parser_.step = 0;
  parser_.clearLongName();
  ScanEntry record;
  const std::uint32_t taken = fatParseEntry(parser_, 0, record, fatModeFullChecks);
  if (taken == 0) return fatSlotBytes;
  // A long name cut off by the end of its cluster may have been completed
  // by whatever follows, and file data passes the slot checks now and then.
  const std::u16string_view name = parser_.currentLongName();
  if (judgeRemnant(record, name, bounds_) == RemnantFlaw::none) {
    record.parent.set(noKnownParentFolder);
    record.folderId.set(noKnownParentFolder);
    appender_.appendUnlessListed(record, name);
  }
  return taken;
}

}  // namespace orvicel
