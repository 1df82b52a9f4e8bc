/*
 * Writes areas as compressed streams into a MemorySink and reads them back through a MemorySource.
 * An area of 0xA00000 bytes becomes one block with no prefix. One byte more becomes pieces, each
 * preceded by a 4-byte little-endian size, which piecePrefixes walks. The tests also check that
 * compressedStreamLongestArea covers the most compressible areas, and cover empty areas, a failing
 * sink, damaged streams and impossible stored sizes.
 */
#include "core/compression/compressed_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/little_endian.h"
#include "tests/core/memory_byte_stream.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::MemorySink;
using test::MemorySource;

// Compressible but not trivially: a scan list's entries differ in a few
// fields.
Bytes listLikeArea(std::size_t length) {
  Bytes area(length);
  std::mt19937 random(11);
  // Each 68-byte entry starts with 8 random bytes; its other bytes hold their offset within the
  // entry, so byte 76 holds 8. The fixed seed makes every run the same.
  for (std::size_t i = 0; i < length; ++i) area[i] = (i % 68 < 8) ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>(i % 68);
  return area;
}

std::vector<std::uint32_t> piecePrefixes(const Bytes& stream) {
  std::vector<std::uint32_t> sizes;
  // Assumes each piece directly follows its 4-byte size; the walk stops when fewer than 4 bytes
  // remain.
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const std::uint32_t size = loadLittleEndian<std::uint32_t>(&stream[at]);
    sizes.push_back(size);
    at += 4 + size;
  }
  return sizes;
}

TEST(CompressedStream, AnAreaOfTenMebibytesIsOneBlockWithoutPrefix) {
  const Bytes area = listLikeArea(0xA00000);
  MemorySink sink;
  const auto written = writeCompressedStream(sink, area);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->bytesWritten, sink.written.size());
  // With a single block, the last block is the whole output.
  EXPECT_EQ(written->lastBlockBytes, sink.written.size()) << "the block itself, no size in front";
  Bytes back(area.size());
  MemorySource source(sink.written);
  // The third argument is the stream's stored size, which the reader takes as its bound.
  ASSERT_TRUE(readCompressedStream(source, back, sink.written.size()));
  EXPECT_EQ(back, area);
}

// The loader refuses a length beyond compressedStreamLongestArea before it
// reads: the bound must hold for what the coder does best, runs of one byte.
TEST(CompressedStream, TheMostCompressibleAreasStayWithinTheLongestTheirStreamCanHold) {
  for (const std::size_t length : {std::size_t{1}, std::size_t{215}, std::size_t{216}, std::size_t{70'000},
                                   std::size_t{0xA00000}, std::size_t{0xA00001}}) {
    SCOPED_TRACE(length);
    const Bytes area(length, 0x41);
    MemorySink sink;
    ASSERT_TRUE(writeCompressedStream(sink, area));
    // The bound takes only the stream's size, so it must cover each of these lengths, including
    // the split length 0xA00001.
    EXPECT_LE(length, compressedStreamLongestArea(sink.written.size()));
  }
}

TEST(CompressedStream, OneByteMoreIsTwoFullPiecesAndAOneBytePiece) {
  const Bytes area = listLikeArea(0xA00001);
  MemorySink sink;
  const auto written = writeCompressedStream(sink, area);
  ASSERT_TRUE(written);
  const std::vector<std::uint32_t> prefixes = piecePrefixes(sink.written);
  ASSERT_EQ(prefixes.size(), 3u);
  // The third piece carries the single remaining byte: a 3-byte short header plus 1 stored byte
  // gives 4.
  EXPECT_EQ(prefixes[2], 4u) << "one stored byte behind a short header";
  EXPECT_EQ(written->lastBlockBytes, 4u);
  EXPECT_EQ(written->bytesWritten, sink.written.size());
  Bytes back(area.size());
  MemorySource source(sink.written);
  ASSERT_TRUE(readCompressedStream(source, back, sink.written.size()));
  EXPECT_EQ(back, area);
}

TEST(CompressedStream, EmptyAreaWritesAndReadsNothing) {
  MemorySink sink;
  const auto written = writeCompressedStream(sink, {});
  ASSERT_TRUE(written);
  EXPECT_EQ(written->bytesWritten, 0u);
  MemorySource source(sink.written);
  EXPECT_TRUE(readCompressedStream(source, {}, 0));
}

TEST(CompressedStream, AFailedWriteIsReported) {
  const Bytes area = listLikeArea(0xA00001);
  // The stream for 0xA00001 bytes is far larger than the 1,000 given to this sink, and the write
  // must report failure.
  MemorySink sink(1'000);
  EXPECT_FALSE(writeCompressedStream(sink, area));
}

TEST(CompressedStream, DamagedStreamsAreRefused) {
  const Bytes area = listLikeArea(0xA00001);
  MemorySink sink;
  ASSERT_TRUE(writeCompressedStream(sink, area));
  const Bytes good = sink.written;

  Bytes hugePiece = good;
  // Only the first prefix changes; the pieces behind it stay as written.
  storeLittleEndian<std::uint32_t>(hugePiece.data(), 0x510001);
  Bytes shortRead = good;
  // Dropping the last byte leaves the final piece short while the stored size still claims the
  // full stream.
  shortRead.resize(good.size() - 1);
  struct Damage {
    const char* name;
    Bytes stream;
    std::uint64_t stored;
  };
  const Damage cases[] = {
      {"a piece larger than any piece can be", hugePiece, hugePiece.size()},
      {"the stream ends early", shortRead, good.size()},
      {"the stored size is smaller than the pieces", good, good.size() - 5},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.name);
    Bytes back(area.size());
    MemorySource source(damage.stream);
    EXPECT_FALSE(readCompressedStream(source, back, damage.stored));
  }
}

TEST(CompressedStream, SingleBlockLargerThanItsAreaCanBeIsRefusedBeforeReading) {
  // The source is empty, so the refusal must come from checking the stored size against 100 bytes
  // of room.
  Bytes back(100);
  const Bytes nothing;
  MemorySource source(nothing);
  // A stored size near 4 GiB must not be added to and wrap, nor allocated.
  EXPECT_FALSE(readCompressedStream(source, back, 0xFFFFFFFFull));
}

}  // namespace
}  // namespace orvicel
