/*
 * Finds where a compound file ends from its allocation table. Numbers of table sectors come from
 * the header's list of 109, then from a chain of list sectors. Up to fatSectorsSearched table
 * sectors are scanned backwards from the last for the last entry not marked free, and the file
 * ends one sector past it. List-chain hops count against analysis.steps.
 */
#include "carving/formats/archives/compound_file_size.h"

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"

namespace orvicel {

namespace {

using archive_bytes::le;

constexpr std::uint32_t freeSector = 0xFFFFFFFF;
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::size_t headerFatEntries = 109;
constexpr std::size_t headerFatList = 76;
// Allocation-table sectors looked at from the table's end for a used one.
constexpr std::uint32_t fatSectorsSearched = 64;
constexpr std::uint32_t mostChainSteps = 1'000'000;

class SectorReader {
 public:
  SectorReader(RawAnalysis& analysis, std::uint32_t sectorBytes) : analysis_(analysis), sectorBytes_(sectorBytes) {}

  // The sector's bytes (sector n lies behind the header, at (n + 1) sectors).
  std::span<const std::uint8_t> sector(std::uint32_t number) {
    // The four values from endOfChain - 2 up are markers, not sectors, and read as empty.
    if (number >= endOfChain - 2) return {};
    const auto bytes = readAt(analysis_, (std::uint64_t{number} + 1) * sectorBytes_, sectorBytes_);
    // A short read counts as no sector, so callers see a partial sector as unreadable.
    return bytes.size() == sectorBytes_ ? bytes : std::span<const std::uint8_t>{};
  }

 private:
  RawAnalysis& analysis_;
  std::uint32_t sectorBytes_;
};

// The sector that holds the allocation table's part `index`: the header
// lists the first 109, a chain of list sectors the rest.
std::optional<std::uint32_t> fatSectorNumber(RawAnalysis& analysis, SectorReader& sectors,
                                             const CompoundFileGeometry& geometry, std::uint32_t index) {
  // Header entries are 4 bytes each from offset 76.
  if (index < headerFatEntries) return le<std::uint32_t>(analysis.unit, headerFatList + 4 * std::size_t{index});
  // A list sector holds sectorBytes / 4 - 1 table numbers; its last 4 bytes link to the next list
  // sector. E.g. with 512-byte sectors, index 236 (109 + 127) needs one hop.
  const std::uint32_t perListSector = geometry.sectorBytes / 4 - 1;
  std::uint32_t hops = (index - static_cast<std::uint32_t>(headerFatEntries)) / perListSector;
  if (hops >= le<std::uint32_t>(analysis.unit, 72)) return std::nullopt;  // past the list's sector count
  std::uint32_t listSector = le<std::uint32_t>(analysis.unit, 68);
  while (true) {
    if (++analysis.steps > mostChainSteps) return std::nullopt;
    const auto list = sectors.sector(listSector);
    if (list.empty()) return std::nullopt;
    if (hops == 0) {
      const std::uint32_t slot = (index - static_cast<std::uint32_t>(headerFatEntries)) % perListSector;
      return le<std::uint32_t>(list, 4 * std::size_t{slot});
    }
    listSector = le<std::uint32_t>(list, 4 * std::size_t{perListSector});
    --hops;
  }
}

}  // namespace

std::optional<CompoundFileGeometry> compoundFileGeometry(std::span<const std::uint8_t> unit) {
  const std::uint16_t shift = le<std::uint16_t>(unit, 30);
  if (shift != 9 && shift != 12) return std::nullopt;
  CompoundFileGeometry geometry;
  // A shift of 9 gives 512-byte sectors, 12 gives 4,096.
  geometry.sectorBytes = 1u << shift;
  geometry.fatSectors = le<std::uint32_t>(unit, 44);
  if (geometry.fatSectors == 0) return std::nullopt;
  return geometry;
}

std::optional<std::uint64_t> compoundFileUsedBytes(RawAnalysis& analysis, const CompoundFileGeometry& geometry) {
  // Every table sector lies in the file, so a count the volume cannot hold
  // is damage.
  if (geometry.fatSectors > analysis.reader.volumeBytes() / geometry.sectorBytes) return std::nullopt;
  SectorReader sectors(analysis, geometry.sectorBytes);
  const std::uint32_t entriesPerSector = geometry.sectorBytes / 4;
  const std::uint32_t last = geometry.fatSectors;
  const std::uint32_t first = last > fatSectorsSearched ? last - fatSectorsSearched : 0;
  // Runs index from last - 1 down to first; testing before decrementing lets first be 0 without
  // wrapping.
  for (std::uint32_t index = last; index-- > first;) {
    const std::optional<std::uint32_t> number = fatSectorNumber(analysis, sectors, geometry, index);
    if (!number) return std::nullopt;
    const auto fat = sectors.sector(*number);
    if (fat.empty()) return std::nullopt;
    for (std::uint32_t entry = entriesPerSector; entry-- > 0;) {
      if (le<std::uint32_t>(fat, 4 * std::size_t{entry}) == freeSector) continue;
      const std::uint64_t lastUsed = std::uint64_t{index} * entriesPerSector + entry;
      // One sector for the used one itself and one for the header; e.g. entry 9 of table sector 0
      // at 512 bytes gives (9 + 2) * 512 = 5,632.
      return (lastUsed + 2) * geometry.sectorBytes;
    }
  }
  // Every searched entry was free, so no size is known.
  return std::nullopt;
}

}  // namespace orvicel
