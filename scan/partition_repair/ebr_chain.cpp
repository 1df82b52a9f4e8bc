/*
 * Plans the EBR writes that link lost logical volumes back into an MBR extended partition's chain.
 * ebrChainWrites walks the existing chain and checks each lost volume against the container bounds
 * and the listed volumes. It then sorts all volumes by start and picks a free sector before each
 * lost volume for its EBR. Last, it rebuilds each EBR's two entries, emitting a PlannedWrite only
 * where the bytes change.
 */
#include "scan/partition_repair/ebr_chain.h"

#include <algorithm>
#include <set>

#include "disk/partitions/partition_layout.h"

namespace orvicel {
namespace {

// The type written into each new or corrected link entry. An existing link of any extended type is
// kept.
constexpr std::uint8_t extendedLinkType = 0x05;

struct ChainLink {
  std::uint64_t ebr = 0;
  LogicalVolume volume;
  bool listed = false;  // the chain held it before
};

// The logical volumes the chain lists, with the EBR of each, until the
// first record that is no EBR.
std::vector<ChainLink> listedLinks(DiskSectors& disk, std::uint64_t containerStart) {
  std::vector<ChainLink> links;
  std::set<std::uint64_t> visited;
  std::uint64_t at = containerStart;
  // The visited set and maxEbrSteps end the walk on a looping or endless chain.
  for (int step = 0; step < maxEbrSteps && visited.insert(at).second; ++step) {
    const std::vector<std::uint8_t> record = readDiskSector(disk, at);
    if (record.empty() || !isValidEbr(record)) break;
    const MbrEntry first = mbrEntry(record, 0);
    // Entry 0's start is relative to its own EBR, while entry 1's is relative to the container
    // start.
    links.push_back({at, {at + first.start(), first.count(), first.type()}, true});
    const MbrEntry link = mbrEntry(record, 1);
    if (link.type() == 0) break;
    at = containerStart + link.start();
  }
  return links;
}

// A sector may take a new EBR only when it reads as an empty MBR sector or all zeros. An
// unreadable sector does not qualify.
bool freeForEbr(DiskSectors& disk, std::uint64_t sector) {
  const std::vector<std::uint8_t> bytes = readDiskSector(disk, sector);
  if (bytes.empty()) return false;
  if (isEmptyMbrSector(bytes)) return true;
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

void setEntry(std::vector<std::uint8_t>& sector, int index, std::uint8_t type, std::uint64_t relativeStart,
              std::uint64_t count, std::uint64_t absoluteStart) {
  MbrEntry entry;
  if (type != 0) {
    entry.bytes[4] = type;
    storeLittleEndian<std::uint32_t>(entry.bytes.data() + 8, static_cast<std::uint32_t>(relativeStart));
    storeLittleEndian<std::uint32_t>(entry.bytes.data() + 12, static_cast<std::uint32_t>(count));
    encodeChs(entry, absoluteStart, count);
  }
  std::copy(entry.bytes.begin(), entry.bytes.end(),
            sector.begin() + static_cast<std::ptrdiff_t>(mbrEntriesOffset + index * mbrEntryBytes));
}

}  // namespace

std::variant<std::vector<PlannedWrite>, PlanFailure> ebrChainWrites(DiskSectors& disk, const MbrEntry& container,
                                                                     std::span<const LogicalVolume> lost) {
  const std::uint64_t base = container.start();
  const std::uint64_t end = base + container.count();
  std::vector<ChainLink> links = listedLinks(disk, base);
  for (const LogicalVolume& volume : lost) {
    // A lost volume must start after the container's first sector and end within the container.
    if (volume.start <= base || volume.count > end - volume.start || volume.start > end)
      return PlanFailure{PlanRefusal::rowOutsideDisk, volume.start};
    for (const ChainLink& link : links)
      if (volume.start < link.volume.start + link.volume.count && link.volume.start < volume.start + volume.count)
        return PlanFailure{PlanRefusal::rowsOverlap, volume.start};
    links.push_back({0, volume, false});
  }
  std::sort(links.begin(), links.end(), [](const ChainLink& a, const ChainLink& b) { return a.volume.start < b.volume.start; });

  // A lost volume's EBR: the container's first sector for the first, else
  // the sector right behind the previous volume; it must lie before the
  // volume and hold nothing.
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (links[i].listed) continue;
    // A listed volume at 2048 of 1000 sectors followed by a lost one at 4000 puts the new EBR at
    // 3048.
    const std::uint64_t place = i == 0 ? base : links[i - 1].volume.start + links[i - 1].volume.count;
    if (place >= links[i].volume.start || !freeForEbr(disk, place))
      return PlanFailure{PlanRefusal::extendedWithoutChain, links[i].volume.start};
    links[i].ebr = place;
  }

  std::vector<PlannedWrite> writes;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const ChainLink& link = links[i];
    std::vector<std::uint8_t> before = readDiskSector(disk, link.ebr);
    if (before.empty()) return PlanFailure{PlanRefusal::unreadable, link.ebr};
    // A listed EBR keeps its bytes (its CHS fields too) where they still hold.
    std::vector<std::uint8_t> after = link.listed ? before : std::vector<std::uint8_t>(before.size(), 0);
    if (!link.listed) setEntry(after, 0, link.volume.type, link.volume.start - link.ebr, link.volume.count, link.volume.start);
    const MbrEntry oldLink = mbrEntry(before, 1);
    if (i + 1 < links.size()) {
      const ChainLink& next = links[i + 1];
      // The link spans from the next EBR to the end of the next volume. Next EBR 3048 and a volume
      // at 4000 of 500 sectors give 1452.
      const std::uint64_t linkCount = next.volume.start + next.volume.count - next.ebr;
      // A link already pointing at the next EBR with the right size is kept as is, its CHS bytes
      // included.
      const bool holds = link.listed && isExtendedType(oldLink.type()) && oldLink.start() == next.ebr - base &&
                         oldLink.count() == linkCount;
      if (!holds) setEntry(after, 1, extendedLinkType, next.ebr - base, linkCount, next.ebr);
    } else if (!link.listed || oldLink.type() != 0) {
      setEntry(after, 1, 0, 0, 0, 0);
    }
    // The signature is set on every EBR, so a listed EBR without it is rewritten.
    after[510] = 0x55;
    after[511] = 0xAA;
    // Unchanged EBRs produce no write, so an intact chain with nothing lost yields an empty plan.
    if (after == before) continue;
    PlannedWrite write;
    write.step = RepairStep::ebr;
    write.firstSector = link.ebr;
    write.sectorCount = 1;
    write.before = std::move(before);
    write.after = std::move(after);
    writes.push_back(std::move(write));
  }
  return writes;
}

}  // namespace orvicel
