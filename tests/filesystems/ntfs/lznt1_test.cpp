// LZNT1 on hand-made chunks: stored and compressed chunks, back-references
// that overlap their own output, and damaged chunks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "filesystems/ntfs/compressed_data.h"
#include "filesystems/ntfs/lznt1.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A chunk of the given data bytes (after the header).
Bytes chunk(const Bytes& data, bool compressed) {
  const std::uint16_t header =
      static_cast<std::uint16_t>((compressed ? 0x8000 : 0) | 0x3000 | ((data.size() + 2 - 3) & 0xFFF));
  Bytes c = {static_cast<std::uint8_t>(header), static_cast<std::uint8_t>(header >> 8)};
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

std::string decoded(const Bytes& c) {
  std::array<std::uint8_t, lznt1ChunkBytes> out{};
  const std::size_t n = decodeLznt1Chunk(c, out);
  return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(DecodeLznt1Chunk, LiteralsAndAnOverlappingBackReference) {
  // "abc" as literals, then a copy 3 back of 9 bytes: (offset 3 - 1) in the
  // top 4 bits at position 3 (12 length bits), length 9 - 3.
  const std::uint16_t token = static_cast<std::uint16_t>((2u << 12) | 6u);
  const Bytes c = chunk({0x08, 'a', 'b', 'c', static_cast<std::uint8_t>(token), static_cast<std::uint8_t>(token >> 8)}, true);
  EXPECT_EQ(decoded(c), "abcabcabcabc");
}

TEST(DecodeLznt1Chunk, TheOffsetTakesMoreBitsFurtherIntoTheChunk) {
  // 20 literals, then a copy 17 back of 4 bytes: at position 20 the split
  // is 5 offset bits and 11 length bits.
  Bytes data;
  std::string expected;
  for (int group = 0; group < 3; ++group) {
    data.push_back(0);
    for (int i = 0; i < 8 && expected.size() < 20; ++i) {
      const char letter = static_cast<char>('A' + expected.size());
      expected.push_back(letter);
      data.push_back(static_cast<std::uint8_t>(letter));
    }
  }
  // The third flag byte (at index 18) already covers 4 literals; the 5th
  // item of that group is the token.
  data[18] = 0x10;
  const std::uint16_t token = static_cast<std::uint16_t>((16u << 11) | 1u);
  data.push_back(static_cast<std::uint8_t>(token));
  data.push_back(static_cast<std::uint8_t>(token >> 8));
  expected += expected.substr(3, 4);
  EXPECT_EQ(decoded(chunk(data, true)), expected);
}

TEST(DecodeLznt1Chunk, AStoredChunkIsCopied) {
  const Bytes plain(4096, 'z');
  EXPECT_EQ(decoded(chunk(plain, false)), std::string(4096, 'z'));
}

TEST(DecodeLznt1Chunk, DamagedChunksYieldNothing) {
  const std::uint16_t before = static_cast<std::uint16_t>((9u << 12) | 0u);  // 10 back after 3 bytes
  EXPECT_EQ(decoded(chunk({0x08, 'a', 'b', 'c', static_cast<std::uint8_t>(before), static_cast<std::uint8_t>(before >> 8)}, true)), "");
  Bytes cut = chunk({0x00, 'a', 'b', 'c'}, true);
  cut.pop_back();
  EXPECT_EQ(decoded(cut), "") << "shorter than its header says";
  EXPECT_EQ(decoded(Bytes{0, 0, 1, 2}), "") << "a zero header";
  EXPECT_EQ(decoded(chunk({0x01, 'a'}, true)), "") << "a token cut off";
}

TEST(DecompressLznt1Unit, EachChunkFillsItsOwn4096Bytes) {
  const std::uint16_t token = static_cast<std::uint16_t>((0u << 12) | 0x0FFFu);  // 1 back, 4098 bytes: capped
  Bytes stored = chunk({0x02, 'x', static_cast<std::uint8_t>(token), static_cast<std::uint8_t>(token >> 8)}, true);
  const Bytes second = chunk({0x00, 'y'}, true);
  stored.insert(stored.end(), second.begin(), second.end());
  stored.insert(stored.end(), {0, 0, 0xAA, 0xBB});
  Bytes out(16 * 4096, 0xEE);
  EXPECT_EQ(decompressLznt1Unit(stored, out), 4097u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 4096), std::string(4096, 'x'));
  EXPECT_EQ(out[4096], 'y');
  EXPECT_EQ(out[4097], 0) << "bytes no chunk supplied are zero";
  EXPECT_EQ(out.back(), 0);
}

TEST(CompressionUnitAt, TellsStoredCompressedAndEmptyUnits) {
  const auto runs = runExtents(test::makeRunList({{16, 100}, {4, 200}, {12, 0, true}, {16, 0, true}, {3, 300}}));
  struct Case {
    std::uint64_t index;
    UnitStorage storage;
    std::uint64_t firstLcn;
    std::uint64_t clustersOnDisk;
  };
  for (const Case c : {Case{0, UnitStorage::stored, 100, 16}, Case{1, UnitStorage::compressed, 200, 4},
                       Case{2, UnitStorage::zeros, 0, 0}, Case{3, UnitStorage::stored, 300, 3},
                       Case{9, UnitStorage::zeros, 0, 0}}) {
    const CompressionUnit unit = compressionUnitAt(runs, c.index, 16);
    EXPECT_EQ(unit.storage, c.storage) << c.index;
    EXPECT_EQ(unit.clustersOnDisk, c.clustersOnDisk) << c.index;
    EXPECT_EQ(unit.firstVcn, c.index * 16) << c.index;
    if (c.clustersOnDisk != 0) {
      ASSERT_FALSE(unit.pieces.empty());
      EXPECT_EQ(unit.pieces.front().lcn, c.firstLcn) << c.index;
    }
  }
}

}  // namespace
}  // namespace orvicel
