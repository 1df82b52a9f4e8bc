/*
 * Round-trips many kinds of source through BlockCompressor and BlockDecompressor. It also checks
 * the header layout, the stored fallback for incompressible data, how far runs shrink, a block
 * built by hand, refusal of damaged blocks, and the coder's refusal of empty input or too little
 * room. compress sizes its output with blockCompressBound and then shrinks it to the length the
 * coder reports. decompress returns an empty vector when the block is refused, so an empty result
 * means refusal.
 */
#include "core/compression/block_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes randomBytes(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  // Truncating each mt19937 value to a byte gives data with no repeats to exploit.
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// Text-like bytes: words from a small vocabulary, as scan lists and names
// repeat themselves.
Bytes repetitiveBytes(std::size_t length, unsigned seed) {
  static const char* const words[] = {"folder ", "file.txt ", "\x01\x00\x00\x00", "deleted ", "0000 ", "cluster "};
  std::mt19937 random(seed);
  Bytes bytes;
  while (bytes.size() < length) {
    const std::string word = words[random() % std::size(words)];
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  // The last word is cut so the result has exactly the length asked for.
  bytes.resize(length);
  return bytes;
}

Bytes compress(const Bytes& source) {
  Bytes block(blockCompressBound(source.size()));
  BlockCompressor compressor;
  // The coder returns 0 when it refuses, which leaves an empty block that the round trip rejects.
  block.resize(compressor.compress(source, block));
  return block;
}

Bytes decompress(const Bytes& block, std::size_t room) {
  Bytes out(room);
  BlockDecompressor decompressor;
  // Room is exactly the expected length, so the decoder must fill it without any slack.
  const auto length = decompressor.decompress(block, out);
  if (!length) return {};
  out.resize(*length);
  return out;
}

struct RoundTripCase {
  const char* name;
  Bytes source;
};

TEST(BlockCodec, EveryKindOfSourceComesBackUnchanged) {
  const RoundTripCase cases[] = {
      {"one byte", Bytes{0x41}},
      {"ten bytes: all in the literal tail", Bytes(10, 0x7F)},
      {"eleven bytes: one position before the tail", Bytes{'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b'}},
      {"215 bytes, short header", repetitiveBytes(215, 1)},
      {"216 bytes, long header", repetitiveBytes(216, 2)},
      {"incompressible", randomBytes(70'000, 3)},
      {"one repeated byte", Bytes(100'000, 0xAA)},
      {"zeros with a few marks", [] {
         Bytes bytes(65'536, 0);
         // Every 4,096th byte holds i >> 12, the values 0 to 15, among long zero runs.
         for (std::size_t i = 0; i < bytes.size(); i += 4'096) bytes[i] = static_cast<std::uint8_t>(i >> 12);
         return bytes;
       }()},
      {"repetitive text", repetitiveBytes(300'000, 4)},
      {"runs just longer than one item", [] {
         Bytes bytes;
         // Runs of 256 to 262 bytes, just past the longest match of 255 that the repeated-byte
         // test relies on.
         for (int run = 0; run < 2'000; ++run) bytes.insert(bytes.end(), 256 + run % 7, static_cast<std::uint8_t>(run));
         return bytes;
       }()},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Bytes block = compress(test.source);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(decompress(block, test.source.size()), test.source);
  }
}

TEST(BlockCodec, HeaderFormDependsOnTheLengthAlone) {
  const Bytes shortBlock = compress(randomBytes(215, 5));
  ASSERT_GE(shortBlock.size(), 3u);
  // Bit 0x02 of byte 0 chooses the header. A short header keeps the block's total size in byte 1
  // and the decoded length in byte 2. A long header keeps them little-endian in bytes 1-2 and 5-6.
  EXPECT_EQ(shortBlock[0] & 0x02, 0) << "below 216 bytes: short header";
  EXPECT_EQ(shortBlock[1], shortBlock.size()) << "total size in one byte";
  EXPECT_EQ(shortBlock[2], 215);

  const Bytes longBlock = compress(randomBytes(216, 6));
  ASSERT_GE(longBlock.size(), 9u);
  EXPECT_EQ(longBlock[0] & 0x02, 0x02);
  EXPECT_EQ(longBlock[1] | longBlock[2] << 8, static_cast<int>(longBlock.size()));
  EXPECT_EQ(longBlock[5] | longBlock[6] << 8, 216);
}

TEST(BlockCodec, IncompressibleSourceIsStoredAsItIs) {
  for (const std::size_t length : {100u, 5'000u}) {
    const Bytes source = randomBytes(length, 7);
    const Bytes block = compress(source);
    // A stored block is the header followed by the unchanged source. 0x44 and 0x46 differ only in
    // the header bit, and both have the compressed bit 0x01 clear.
    const std::size_t header = length < 216 ? 3 : 9;
    ASSERT_EQ(block.size(), header + length);
    EXPECT_EQ(block[0], length < 216 ? 0x44 : 0x46);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), block.begin() + header));
  }
}

TEST(BlockCodec, RepeatedByteShrinksToAFewControlWords) {
  const Bytes block = compress(Bytes(1'000'000, 0));
  // Bit 0x01 of byte 0 marks a compressed body.
  EXPECT_EQ(block[0] & 0x01, 0x01);
  // Matches of the longest length, 255 bytes, each in a 3-byte item, and a
  // control word per 31 of them.
  EXPECT_LT(block.size(), 1'000'000u / 255 * 3 + 1'000'000u / 255 / 31 * 4 + 100);
}

// A block written by hand from the format's description, so the decoder is
// checked against the format and not only against our own coder: four
// literals, a 12-byte match that overlaps its own output, eleven literals.
TEST(BlockCodec, DecodesAHandWrittenBlock) {
  // The control word reads little-endian as 0x80000010: bit 4 marks the fifth item as a match, and
  // the top bit ends the items. The match copies from four bytes back for 12 bytes, repeating
  // "abcd" while it writes. The lengths add up: 4 + 12 + 11 = 27 bytes out, and 3 + 4 + 4 + 2 + 11
  // = 24 bytes in the block.
  const Bytes block = {
      0x45, 24, 27,                          // compressed, short header, 24 bytes in all, 27 out
      0x10, 0x00, 0x00, 0x80,                // items 0-3 literals, item 4 a match, end marker
      'a', 'b', 'c', 'd',                    //
      0x7A, 0x45,                            // hash of "abc" (0x457), length 10 + 2
      '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'Z',
  };
  const std::string expected = "abcdabcdabcdabcd0123456789Z";
  EXPECT_EQ(decompress(block, 27), Bytes(expected.begin(), expected.end()));
}

TEST(BlockCodec, DamagedBlocksAreRefused) {
  const Bytes good = compress(repetitiveBytes(20'000, 8));
  ASSERT_FALSE(decompress(good, 20'000).empty());
  struct Damage {
    const char* name;
    Bytes block;
    std::size_t room;
  };
  Bytes cut = good;
  cut.resize(good.size() / 2);
  Bytes wrongLevel = good;
  // Sets both 0x0C bits of the first byte and leaves the other header bits alone.
  wrongLevel[0] = static_cast<std::uint8_t>((wrongLevel[0] & ~0x0C) | 0x0C);
  Bytes longerThanGiven = good;
  // The total size now claims far more bytes than the block holds.
  longerThanGiven[1] = 0xFF;
  longerThanGiven[2] = 0xFF;
  // A match as the very first item refers to a position that no literal has filled yet.
  Bytes unknownHash = {0x45, 10, 5, 0x01, 0x00, 0x00, 0x80, 0x13, 0x00, 0x00};  // a match before any literal
  // The header claims 4 stored bytes, but only 2 follow.
  Bytes storedTooShort = {0x44, 5, 4, 'a', 'b'};
  const Damage cases[] = {
      {"cut in half", cut, 20'000},
      {"another level", wrongLevel, 20'000},
      {"total size past the bytes", longerThanGiven, 20'000},
      {"room too small", good, 19'999},
      {"match names a position never written", unknownHash, 5},
      {"stored body shorter than its length", storedTooShort, 4},
      {"two bytes", Bytes{0x44, 2}, 4},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.name);
    Bytes out(damage.room);
    BlockDecompressor decompressor;
    // Every damaged block must give nullopt, never a partial length.
    EXPECT_FALSE(decompressor.decompress(damage.block, out).has_value());
  }
}

TEST(BlockCodec, RefusesNothingAndTooLittleRoom) {
  BlockCompressor compressor;
  Bytes block(1'000);
  // An empty source gives 0 even when plenty of room is available.
  EXPECT_EQ(compressor.compress({}, block), 0u);
  const Bytes source(700, 1);
  // Room of 399 bytes beyond the source is too little here, and the coder returns 0 instead of a
  // partial block.
  EXPECT_EQ(compressor.compress(source, std::span(block).first(source.size() + 399)), 0u);
}

}  // namespace
}  // namespace orvicel
