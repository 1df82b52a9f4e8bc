// The master boot record and the extended boot records of a DOS partition
// table: the 16-byte entries at 446, 462, 478 and 494, the 55 AA mark at
// 510, and the cylinder-head-sector fields (geometry 255 heads, 63 sectors
// per track, 1,024 cylinders).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/little_endian.h"

namespace orvicel {

inline constexpr std::size_t mbrEntriesOffset = 446;
inline constexpr std::size_t mbrEntryBytes = 16;
inline constexpr int mbrEntryCount = 4;

inline constexpr std::uint8_t gptProtectiveType = 0xEE;

struct MbrEntry {
  std::array<std::uint8_t, mbrEntryBytes> bytes{};

  std::uint8_t bootFlag() const { return bytes[0]; }
  std::uint8_t type() const { return bytes[4]; }
  std::uint32_t start() const { return loadLittleEndian<std::uint32_t>(bytes.data() + 8); }
  std::uint32_t count() const { return loadLittleEndian<std::uint32_t>(bytes.data() + 12); }
  bool empty() const { return type() == 0 || start() == 0 || count() == 0; }
};

struct Chs {
  std::uint16_t cylinder = 0;
  std::uint8_t head = 0;
  std::uint8_t sector = 0;  // 1..63
  bool operator==(const Chs&) const = default;
};

// 55 AA at 510 and 511.
bool hasBootMark(std::span<const std::uint8_t> sector);

// A sector with the 55 AA mark and nothing in its first 446 bytes: a
// freshly zeroed MBR, never a volume.
bool isEmptyMbrSector(std::span<const std::uint8_t> sector);

// Entry 0..3 of an MBR or EBR; the sector holds at least 512 bytes.
MbrEntry mbrEntry(std::span<const std::uint8_t> sector, int index);

// 0x05, 0x0F and 0x85.
bool isExtendedType(std::uint8_t type);

// The three CHS bytes as an entry stores them: head, sector with the two
// high cylinder bits, cylinder low byte.
Chs decodeChs(std::uint8_t head, std::uint8_t sectorAndCylinderHigh, std::uint8_t cylinderLow);
Chs entryStartChs(const MbrEntry& entry);
Chs entryEndChs(const MbrEntry& entry);

// The entry's CHS bytes for a partition of `count` sectors at `start`;
// positions beyond the 1,024 cylinders saturate to FE FF FF.
void encodeChs(MbrEntry& entry, std::uint64_t start, std::uint64_t count);

// An extended boot record: the mark, a first entry with a type, start and
// count, and a second entry that is empty or an extended link.
bool isValidEbr(std::span<const std::uint8_t> sector);

}  // namespace orvicel
