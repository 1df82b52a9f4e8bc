/*
 * Gathers, for the most recent EntryList files that take part, the distances in sectors between
 * their data's first sector and the most recent carved items, and picks the distance that occurs
 * most often. positionGaps holds all three list locks for the whole walk and turns each entry's
 * first cluster into a sector through ClusterPlacement. mostFrequentGap sorts the raw distances it
 * returns and counts runs of equal values.
 */
#include "scan/position_gaps.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {

namespace {

// Kodak camera RAW: its signature is met in so many places that it would
// drown the statistic.
constexpr std::uint16_t kodakCameraRawType = 137;

// A file whose name cannot be found still takes part; only a found name starting with '$' excludes
// it.
bool takesPart(const ScanEntry& entry, const NameStore& names) {
  if (isNtfsFolder(entry) || entry.resident != 0) return false;
  const std::optional<std::u16string_view> name = names.find(entry.name.get());
  return !(name && name->starts_with(u'$'));
}

// The sector an entry's data starts at; none when it lies beyond 64 bits.
std::optional<std::uint64_t> firstDataSector(const ScanEntry& entry, const ClusterPlacement& placement) {
  const std::uint64_t cluster = ntfsFirstLcn(entry);
  const std::uint64_t perCluster = placement.sectorsPerCluster;
  // This guards clusterBase + cluster × perCluster against wrapping past 64 bits; a zero
  // sectorsPerCluster also yields no sector.
  if (perCluster == 0 || cluster > (UINT64_MAX - placement.clusterBase) / perCluster) return std::nullopt;
  return placement.clusterBase + cluster * perCluster;
}

}  // namespace

MostFrequentGap mostFrequentGap(std::vector<std::uint64_t>& gaps) {
  // Sorting makes equal distances adjacent, and runs are met in ascending order. Only a strictly
  // higher count replaces the best, which keeps the smallest of equally frequent distances. For
  // example, {5,3,5,3,9} sorts to {3,3,5,5,9}: 3 and 5 each repeat once, so {3, 1} is returned.
  // Empty input gives {0, 0}.
  std::sort(gaps.begin(), gaps.end());
  MostFrequentGap best;
  for (auto run = gaps.begin(); run != gaps.end();) {
    const auto end = std::upper_bound(run, gaps.end(), *run);
    const auto repeats = static_cast<std::uint64_t>(end - run) - 1;
    if (repeats > best.repeats) best = {.sectors = *run, .repeats = repeats};
    run = end;
  }
  return best;
}

std::vector<std::uint64_t> positionGaps(ResultLists& lists, const ClusterPlacement& placement) {
  // The three locks are taken one after another in this order and held until return.
  const std::scoped_lock walk(lists.resultsWalkLock);
  const std::scoped_lock raw(lists.rawListLock);
  const std::scoped_lock entries(lists.entryListLock);
  std::vector<std::uint64_t> gaps;
  const std::uint64_t rawCount = scanEntryCount(lists.rawList);
  std::size_t compared = 0;
  // The form index-- > 0 walks from the last entry down to 0 without unsigned wrap. An entry that
  // takes part counts towards the limit even when its sector cannot be computed.
  for (std::uint64_t index = scanEntryCount(lists.entryList); index-- > 0 && compared < gapEntriesCompared;) {
    const ScanEntry entry = readScanEntry(lists.entryList, index);
    if (!takesPart(entry, lists.lostNames)) continue;
    ++compared;
    const std::optional<std::uint64_t> start = firstDataSector(entry, placement);
    if (!start) continue;
    std::size_t taken = 0;
    // Kodak items are skipped before they count towards gapsPerEntry, so up to 2,049 other items
    // are still compared.
    for (std::uint64_t item = rawCount; item-- > 0 && taken < gapsPerEntry;) {
      const ScanEntry carved = readScanEntry(lists.rawList, item);
      if (carved.typeIndex.get() == kodakCameraRawType) continue;
      const std::uint64_t found = carved.sector.get();
      // The difference is absolute, so an item before or after the file's start gives the same
      // gap. At most 1,024 × 2,049 gaps are collected.
      gaps.push_back(found > *start ? found - *start : *start - found);
      ++taken;
    }
  }
  return gaps;
}

}  // namespace orvicel
