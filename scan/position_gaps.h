// The position log's statistic, a diagnostic of a finished scan: the most
// frequent distance, in sectors, between where the MFT records say a file's
// data begins and where the carving engine found a file. A shifted volume
// (a partition moved, a boot sector placed by hand) shows as one distance
// far more frequent than the others.
#pragma once

#include <cstdint>
#include <vector>

#include "filesystems/store/result_lists.h"

namespace orvicel {

// At most this many files of the EntryList, the last first, and this many
// carved items per file, the last first.
inline constexpr std::size_t gapEntriesCompared = 1024;
inline constexpr std::size_t gapsPerEntry = 2049;

struct MostFrequentGap {
  std::uint64_t sectors = 0;
  // How often the distance occurs beyond its first time; 0 when no
  // distance occurs twice.
  std::uint64_t repeats = 0;

  bool operator==(const MostFrequentGap&) const = default;
};

// The distance that occurs most often; of equally frequent ones the
// smallest. Sorts `gaps`.
MostFrequentGap mostFrequentGap(std::vector<std::uint64_t>& gaps);

// Where the volume's cluster numbers begin and how large they are, to
// turn an MFT record's first cluster into a sector.
struct ClusterPlacement {
  std::uint64_t clusterBase = 0;
  std::uint32_t sectorsPerCluster = 0;
};

// The distances between each file of the EntryList that takes part (no
// folder, data not resident, name not starting with "$") and each carved
// item (Kodak camera RAW items left out). Takes the lists' locks, in their
// order, for the whole walk: the scans wait meanwhile.
std::vector<std::uint64_t> positionGaps(ResultLists& lists, const ClusterPlacement& placement);

}  // namespace orvicel
