/*
 * Tests for the MBR helpers: CHS encoding and decoding on a geometry of 255 heads and 63 sectors
 * per track, the checks for an empty MBR sector and a valid EBR, and the CRC-32 the GPT code uses.
 * Each test builds an entry or a raw 512-byte sector by hand and compares the result with fixed
 * bytes or values.
 */
#include "disk/partitions/mbr.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/crc32.h"

namespace orvicel {
namespace {

struct ChsCase {
  std::uint64_t start;
  std::uint64_t count;
  // Start head, sector byte and cylinder low byte, then the same three for the last sector.
  std::array<std::uint8_t, 6> bytes;  // entry bytes 1..3 and 5..7
};

TEST(EncodeChs, MatchesTheFixedGeometryAndSaturatesBeyondIt) {
  // Trace of the first case: LBA 63 is cylinder 0, head 1, sector 1, and the last sector 1062 is
  // 1062/63 = 16 rem 54, giving head 16 and sector 55. 16450560 is 1024*255*63, so anything at or
  // past it saturates to head 254, sector 63 with the cylinder bits 0x3FF. For 16450000 the start
  // is cylinder 1023, head 246, sector 8, stored as 8|0xC0 = 0xC8.
  const ChsCase cases[] = {
      {63, 1000, {1, 1, 0, 16, 55, 0}},
      {0, 1, {0, 1, 0, 0, 1, 0}},
      {2048, 8192, {32, 33, 0, 162, 34, 0}},
      {16450559, 1, {254, 0xFF, 0xFF, 254, 0xFF, 0xFF}},   // the last addressable sector
      {16450560, 100, {254, 0xFF, 0xFF, 254, 0xFF, 0xFF}},  // beyond: FE FF FF
      {16450000, 10000, {246, 0xC8, 0xFF, 254, 0xFF, 0xFF}},
  };
  for (const ChsCase& c : cases) {
    MbrEntry entry;
    encodeChs(entry, c.start, c.count);
    const std::array<std::uint8_t, 6> got{entry.bytes[1], entry.bytes[2], entry.bytes[3],
                                          entry.bytes[5], entry.bytes[6], entry.bytes[7]};
    EXPECT_EQ(got, c.bytes) << "start " << c.start << " count " << c.count;
  }
}

TEST(EncodeChs, RoundTripsThroughTheDecoder) {
  MbrEntry entry;
  encodeChs(entry, 1000000, 5000);
  const Chs start = entryStartChs(entry);
  // Inverts the geometry as LBA = (C*255 + H)*63 + S - 1; the end CHS names the last sector, start
  // + count - 1.
  EXPECT_EQ((std::uint64_t{start.cylinder} * 255 + start.head) * 63 + start.sector - 1, 1000000u);
  const Chs end = entryEndChs(entry);
  EXPECT_EQ((std::uint64_t{end.cylinder} * 255 + end.head) * 63 + end.sector - 1, 1004999u);
}

TEST(DecodeChs, TakesTheCylinderHighBitsFromTheSectorByte) {
  // The top two bits of 0xC1 become cylinder bits 8 and 9, so with low byte 0xFF the cylinder is
  // 1023, and the low six bits give sector 1.
  EXPECT_EQ(decodeChs(0xFE, 0xC1, 0xFF), (Chs{1023, 0xFE, 1}));
}

// 512 zero bytes with the 55 AA mark at offsets 510 and 511.
std::vector<std::uint8_t> markedSector() {
  std::vector<std::uint8_t> sector(512);
  sector[510] = 0x55;
  sector[511] = 0xAA;
  return sector;
}

TEST(IsEmptyMbrSector, OnlyAMarkedSectorWithNothingBeforeTheTable) {
  std::vector<std::uint8_t> sector = markedSector();
  EXPECT_TRUE(isEmptyMbrSector(sector));
  sector[446] = 0x80;  // an entry does not make it non-empty
  EXPECT_TRUE(isEmptyMbrSector(sector));
  sector[445] = 1;
  EXPECT_FALSE(isEmptyMbrSector(sector));
  std::vector<std::uint8_t> unmarked(512);
  EXPECT_FALSE(isEmptyMbrSector(unmarked));
}

// First entry at 446 is the volume and second at 462 the link; within an entry the type is at 4,
// the start at 8 and the count at 12.
struct EbrCase {
  const char* what;
  std::uint8_t firstType;
  std::uint32_t firstStart;
  std::uint32_t firstCount;
  std::uint8_t linkType;
  std::uint32_t linkStart;
  bool valid;
};

TEST(IsValidEbr, NeedsAVolumeAndAnEmptyOrExtendedLink) {
  const EbrCase cases[] = {
      {"last in chain", 0x07, 63, 1000, 0, 0, true},
      {"linked by 0x05", 0x07, 63, 1000, 0x05, 2000, true},
      {"linked by 0x0F", 0x0B, 63, 1000, 0x0F, 2000, true},
      {"linked by 0x85", 0x83, 63, 1000, 0x85, 2000, true},
      {"no volume type", 0x00, 63, 1000, 0, 0, false},
      {"no volume start", 0x07, 0, 1000, 0, 0, false},
      {"no volume count", 0x07, 63, 0, 0, 0, false},
      {"link of a volume type", 0x07, 63, 1000, 0x07, 2000, false},
      {"link without start", 0x07, 63, 1000, 0x05, 0, false},
  };
  for (const EbrCase& c : cases) {
    std::vector<std::uint8_t> sector = markedSector();
    sector[446 + 4] = c.firstType;
    storeLittleEndian<std::uint32_t>(sector.data() + 446 + 8, c.firstStart);
    storeLittleEndian<std::uint32_t>(sector.data() + 446 + 12, c.firstCount);
    sector[462 + 4] = c.linkType;
    storeLittleEndian<std::uint32_t>(sector.data() + 462 + 8, c.linkStart);
    EXPECT_EQ(isValidEbr(sector), c.valid) << c.what;
  }
  std::vector<std::uint8_t> unmarked(512);
  // A well-formed volume entry is still rejected when the 55 AA mark is absent.
  unmarked[446 + 4] = 0x07;
  EXPECT_FALSE(isValidEbr(unmarked));
}

TEST(Crc32, IsTheIeeeCheckValue) {
  const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // crc32 takes a running value as its second argument, so a CRC over the last five bytes seeded
  // with the first four's CRC equals the whole-buffer check value.
  EXPECT_EQ(crc32(text), 0xCBF43926u);
  EXPECT_EQ(crc32(std::span(text).subspan(4), crc32(std::span(text).first(4))), 0xCBF43926u);
}

}  // namespace
}  // namespace orvicel
