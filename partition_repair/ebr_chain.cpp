#include "partition_repair/ebr_chain.h"

#include <algorithm>
#include <optional>

#include "disk/partitions/ebr_walk.h"

namespace orvicel {
namespace {

constexpr std::uint8_t extendedLinkType = 0x05;

struct ChainLink {
  std::uint64_t ebr = 0;
  std::optional<LogicalVolume> volume;
  bool onDisk = false;        // the record is there now; its bytes are kept where they hold
  bool volumeListed = false;  // its first entry lists the volume already
};

bool volumesOverlap(const LogicalVolume& a, const LogicalVolume& b) {
  return a.start < b.start + b.count && b.start < a.start + a.count;
}

bool entriesEmpty(std::span<const std::uint8_t> sector) {
  return std::all_of(sector.begin() + mbrEntriesOffset, sector.begin() + 510, [](std::uint8_t b) { return b == 0; });
}

// A sector that holds nothing: zeros, or the 55 AA mark over zeros. A
// sector with the mark and partition entries is an EBR, never free.
bool freeSector(std::span<const std::uint8_t> sector) {
  const bool zeroCode = std::all_of(sector.begin(), sector.begin() + mbrEntriesOffset, [](std::uint8_t b) { return b == 0; });
  return zeroCode && entriesEmpty(sector) && (hasBootMark(sector) || (sector[510] == 0 && sector[511] == 0));
}

// The links the chain holds now: every record the walk reaches. An entry
// that places its volume beyond the disk (which no listing shows) is as
// damaged as an empty one.
std::vector<ChainLink> chainLinks(const EbrChain& chain, std::uint64_t diskSectors) {
  std::vector<ChainLink> links;
  for (const EbrRecord& record : chain.records) {
    ChainLink link{record.sector, std::nullopt, true, false};
    if (record.logical && record.sector + record.logical->start() < diskSectors)
      link.volume = LogicalVolume{record.sector + record.logical->start(), record.logical->count(), record.logical->type()};
    link.volumeListed = link.volume.has_value();
    links.push_back(link);
  }
  return links;
}

// The record before `volume` that lists no volume and has no other record
// between it and the volume: the lost volume's own, its entry damaged.
ChainLink* recordWithoutVolumeBefore(std::vector<ChainLink>& links, const LogicalVolume& volume) {
  ChainLink* nearest = nullptr;
  for (ChainLink& link : links)
    if (link.ebr < volume.start && (nearest == nullptr || link.ebr > nearest->ebr)) nearest = &link;
  return nearest != nullptr && !nearest->volume ? nearest : nullptr;
}

// Where the tools put a lost volume's EBR: behind the volume before it, or
// at the container's start; it must hold nothing, or be an EBR that
// the chain lost which lists this very volume.
std::variant<ChainLink, PlanFailure> placeForEbr(DiskSectors& disk, const std::vector<ChainLink>& links,
                                                 std::uint64_t base, const LogicalVolume& volume) {
  std::uint64_t place = base;
  for (const ChainLink& link : links)
    if (link.volume && link.volume->start < volume.start) place = std::max(place, link.volume->start + link.volume->count);
  const bool taken = std::any_of(links.begin(), links.end(), [&](const ChainLink& link) { return link.ebr == place; });
  if (place >= volume.start || taken) return PlanFailure{PlanRefusal::extendedWithoutChain, volume.start};
  const std::vector<std::uint8_t> bytes = readDiskSector(disk, place);
  if (bytes.empty()) return PlanFailure{PlanRefusal::unreadable, place};
  if (freeSector(bytes)) return ChainLink{place, volume, false, false};
  const MbrEntry first = mbrEntry(bytes, 0);
  if (isValidEbr(bytes) && place + first.start() == volume.start && first.count() == volume.count)
    return ChainLink{place, volume, true, true};
  return PlanFailure{PlanRefusal::extendedWithoutChain, volume.start};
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

// The record at `link` (holding `before` now), with its volume's entry and
// its link to `next` as they must be; nothing when it holds them already.
std::optional<PlannedWrite> linkWrite(const ChainLink& link, const ChainLink* next, std::uint64_t base,
                                      std::vector<std::uint8_t> before) {
  std::vector<std::uint8_t> after = link.onDisk ? before : std::vector<std::uint8_t>(before.size(), 0);
  if (link.volume && !link.volumeListed)
    setEntry(after, 0, link.volume->type, link.volume->start - link.ebr, link.volume->count, link.volume->start);
  const MbrEntry oldLink = mbrEntry(before, 1);
  if (next != nullptr) {
    const bool pointsThere = link.onDisk && isExtendedType(oldLink.type()) && oldLink.start() == next->ebr - base;
    // A record that lists no volume keeps a link that reaches it, whatever its size.
    const std::uint64_t linkCount = next->volume ? next->volume->start + next->volume->count - next->ebr
                                                 : std::max<std::uint64_t>(oldLink.count(), 1);
    if (!pointsThere || oldLink.count() != linkCount) setEntry(after, 1, extendedLinkType, next->ebr - base, linkCount, next->ebr);
  } else if (!link.onDisk || oldLink.type() != 0) {
    setEntry(after, 1, 0, 0, 0, 0);
  }
  after[510] = 0x55;
  after[511] = 0xAA;
  if (after == before) return std::nullopt;
  PlannedWrite write;
  write.step = RepairStep::ebr;
  write.firstSector = link.ebr;
  write.sectorCount = 1;
  write.before = std::move(before);
  write.after = std::move(after);
  return write;
}

}  // namespace

std::variant<std::vector<PlannedWrite>, PlanFailure> ebrChainWrites(DiskSectors& disk, const MbrEntry& container,
                                                                     std::span<const LogicalVolume> lost) {
  const std::uint64_t base = container.start();
  const std::uint64_t end = base + container.count();
  const EbrChain chain = walkEbrChain(disk, base);
  // Where the chain cannot be read, what lies behind is not known: nothing is cut.
  if (chain.unreadable) return PlanFailure{PlanRefusal::unreadable, *chain.unreadable};
  std::vector<ChainLink> links = chainLinks(chain, disk.sectorCount());

  std::vector<LogicalVolume> ordered(lost.begin(), lost.end());
  std::sort(ordered.begin(), ordered.end(), [](const LogicalVolume& a, const LogicalVolume& b) { return a.start < b.start; });
  for (const LogicalVolume& volume : ordered) {
    if (volume.start <= base || volume.start > end || volume.count > end - volume.start)
      return PlanFailure{PlanRefusal::rowOutsideDisk, volume.start};
    // Neither over a volume the chain lists nor over one of its records.
    for (const ChainLink& link : links) {
      const bool overRecord = link.ebr >= volume.start && link.ebr - volume.start < volume.count;
      if (overRecord || (link.volume && volumesOverlap(*link.volume, volume)))
        return PlanFailure{PlanRefusal::rowsOverlap, volume.start};
    }
    if (ChainLink* holder = recordWithoutVolumeBefore(links, volume)) {
      holder->volume = volume;
      continue;
    }
    auto placed = placeForEbr(disk, links, base, volume);
    if (auto* failure = std::get_if<PlanFailure>(&placed)) return *failure;
    links.push_back(std::get<ChainLink>(placed));
  }
  std::sort(links.begin(), links.end(), [](const ChainLink& a, const ChainLink& b) { return a.ebr < b.ebr; });

  std::vector<PlannedWrite> writes;
  for (std::size_t i = 0; i < links.size(); ++i) {
    std::vector<std::uint8_t> before = readDiskSector(disk, links[i].ebr);
    if (before.empty()) return PlanFailure{PlanRefusal::unreadable, links[i].ebr};
    const ChainLink* next = i + 1 < links.size() ? &links[i + 1] : nullptr;
    if (auto write = linkWrite(links[i], next, base, std::move(before))) writes.push_back(std::move(*write));
  }
  return writes;
}

}  // namespace orvicel
