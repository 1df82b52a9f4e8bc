/*
 * Reads and writes the 16-byte entries of an MBR or EBR sector: it tests the 55 AA mark, copies an
 * entry out at 446 + 16 × index, decodes the packed CHS bytes and encodes them back from LBA
 * values with the fixed 255-head, 63-sector geometry. isValidEbr builds on the mark test and the
 * first two entries to accept one record of an extended chain.
 */
#include "disk/partitions/mbr.h"

#include <algorithm>
#include <cstring>

namespace orvicel {
namespace {

constexpr std::uint64_t chsHeads = 255;
constexpr std::uint64_t chsSectors = 63;
// 1,024 × 255 × 63 = 16,450,560 sectors: the first LBA that ten cylinder bits can no longer reach.
constexpr std::uint64_t chsLimit = 1024 * chsHeads * chsSectors;

// Worked example: LBA 16,065 is cylinder 16,065 / 16,065 = 1, head (16,065 / 63) % 255 = 255 % 255
// = 0, sector 16,065 % 63 + 1 = 1, so the bytes are 00 01 01.
void encodeOne(std::uint8_t* bytes, std::uint64_t lba) {
  if (lba >= chsLimit) {
    bytes[0] = 0xFE;
    bytes[1] = 0xFF;
    bytes[2] = 0xFF;
    return;
  }
  const std::uint64_t cylinder = lba / (chsHeads * chsSectors);
  bytes[0] = static_cast<std::uint8_t>((lba / chsSectors) % chsHeads);
  // Shifting the cylinder right by 2 moves its bits 8 and 9 into bits 6 and 7, above the six
  // sector bits.
  bytes[1] = static_cast<std::uint8_t>((lba % chsSectors + 1) | ((cylinder >> 2) & 0xC0));
  bytes[2] = static_cast<std::uint8_t>(cylinder & 0xFF);
}

}  // namespace

bool hasBootMark(std::span<const std::uint8_t> sector) {
  return sector.size() >= 512 && sector[510] == 0x55 && sector[511] == 0xAA;
}

bool isEmptyMbrSector(std::span<const std::uint8_t> sector) {
  return hasBootMark(sector) &&
         std::all_of(sector.begin(), sector.begin() + mbrEntriesOffset, [](std::uint8_t b) { return b == 0; });
}

MbrEntry mbrEntry(std::span<const std::uint8_t> sector, int index) {
  MbrEntry entry;
  std::memcpy(entry.bytes.data(), sector.data() + mbrEntriesOffset + static_cast<std::size_t>(index) * mbrEntryBytes,
              mbrEntryBytes);
  return entry;
}

bool isExtendedType(std::uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

Chs decodeChs(std::uint8_t head, std::uint8_t sectorAndCylinderHigh, std::uint8_t cylinderLow) {
  return Chs{static_cast<std::uint16_t>(((sectorAndCylinderHigh & 0xC0) << 2) | cylinderLow), head,
             static_cast<std::uint8_t>(sectorAndCylinderHigh & 0x3F)};
}

Chs entryStartChs(const MbrEntry& entry) { return decodeChs(entry.bytes[1], entry.bytes[2], entry.bytes[3]); }

Chs entryEndChs(const MbrEntry& entry) { return decodeChs(entry.bytes[5], entry.bytes[6], entry.bytes[7]); }

void encodeChs(MbrEntry& entry, std::uint64_t start, std::uint64_t count) {
  encodeOne(entry.bytes.data() + 1, start);
  // The end is start + count − 1; taking the minimum with the room left below 2^64 keeps the sum
  // from wrapping, and a zero count encodes the start in both places.
  const std::uint64_t end = count == 0 ? start : start + std::min(count - 1, ~std::uint64_t{0} - start);
  encodeOne(entry.bytes.data() + 5, end);
}

bool isValidEbr(std::span<const std::uint8_t> sector) {
  if (!hasBootMark(sector)) return false;
  const MbrEntry first = mbrEntry(sector, 0);
  if (first.empty()) return false;
  const MbrEntry link = mbrEntry(sector, 1);
  // An empty link (type 0) ends the chain; otherwise the link must be an extended type with a
  // nonzero start.
  return link.type() == 0 || (isExtendedType(link.type()) && link.start() != 0);
}

}  // namespace orvicel
