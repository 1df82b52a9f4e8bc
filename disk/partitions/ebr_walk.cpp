/*
 * Follows the EBR links from the extended partition's start, collecting each record's logical
 * entry. The visited set and maxEbrSteps stop loops and overlong chains.
 */
#include "disk/partitions/ebr_walk.h"

#include <set>

namespace orvicel {

EbrChain walkEbrChain(DiskSectors& disk, std::uint64_t extendedStart) {
  EbrChain chain;
  std::set<std::uint64_t> visited;
  std::uint64_t sector = extendedStart;
  for (int step = 0; step < maxEbrSteps && visited.insert(sector).second; ++step) {
    const std::vector<std::uint8_t> bytes = readDiskSector(disk, sector);
    if (bytes.empty()) {
      // The unreadable link is recorded so that the caller can tell where the chain broke.
      chain.unreadable = sector;
      break;
    }
    if (!hasBootMark(bytes)) break;
    EbrRecord record{sector, std::nullopt};
    std::optional<std::uint64_t> next;
    for (int i = 0; i < 2; ++i) {
      const MbrEntry entry = mbrEntry(bytes, i);
      if (entry.start() == 0) continue;
      if (i == 1 || isExtendedType(entry.type())) {
        // Links count from the extended partition's start. For example, a start of 2048 and a link
        // entry of 500 lead to sector 2548.
        next = extendedStart + entry.start();
      } else if (entry.type() != 0 && entry.count() != 0) {
        record.logical = entry;
      }
    }
    chain.records.push_back(record);
    if (!next) break;
    sector = *next;
  }
  return chain;
}

}  // namespace orvicel
