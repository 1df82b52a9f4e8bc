// The raw EFS import stream: its fixed headers, the metadata, and the
// ciphertext in blocks of 64 KiB padded to whole sectors, whatever size the
// import asks for at a time.
#include "filesystems/ntfs/efs/efs_import_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/little_endian.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Mixes the offset so that neighbouring bytes differ and, through offset >> 9, the same position
// in successive 512-byte sectors differs too: offsets 0 and 512 give 0 and 1, since 512 * 31 is a
// multiple of 256.
std::uint8_t patternAt(std::uint64_t offset) { return static_cast<std::uint8_t>(offset * 31 + (offset >> 9)); }

// Ciphertext whose every byte tells its offset; fails from failAt on.
class PatternSource final : public EfsCiphertextSource {
 public:
  explicit PatternSource(std::uint64_t failAt = UINT64_MAX) : failAt_(failAt) {}
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // A read fails when it would reach past failAt, so a read ending exactly there still succeeds;
    // the default UINT64_MAX never fails.
    if (offset + out.size() > failAt_) return false;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = patternAt(offset + i);
    // Only successful reads are recorded, each by its length, for the check that no read exceeds
    // one block.
    reads.push_back(out.size());
    return true;
  }
  std::vector<std::size_t> reads;

 private:
  std::uint64_t failAt_;
};

Bytes streamMetadata(std::uint32_t length) {
  Bytes metadata(length, 0xE5);
  // The first four bytes state the metadata's whole length and the rest is filler, so the value is
  // exactly as long as it says.
  storeLittleEndian<std::uint32_t>(metadata.data(), length);
  return metadata;
}

// Reads until the stream returns zero, which happens both at its end and after a failure.
Bytes readWhole(EfsImportStream& stream, std::size_t request) {
  Bytes out;
  Bytes piece(request);
  while (const std::size_t got = stream.read(piece)) out.insert(out.end(), piece.begin(), piece.begin() + got);
  return out;
}

std::u16string tagAt(const Bytes& bytes, std::size_t at, std::size_t characters) {
  std::u16string tag;
  // Reads little-endian 16-bit units, the form in which the stream's tags are checked.
  for (std::size_t i = 0; i < characters; ++i) tag.push_back(loadLittleEndian<std::uint16_t>(bytes.data() + at + 2 * i));
  return tag;
}

std::uint32_t u32At(const Bytes& bytes, std::size_t at) { return loadLittleEndian<std::uint32_t>(bytes.data() + at); }

TEST(EfsImportStream, SizesAsTheImportExpects) {
  struct Case {
    std::uint64_t padded;
    std::uint32_t efs;
    std::uint64_t size;
  };
  // The expected sizes follow padded + 512 per started 64 KiB block + metadata + 108 fixed header
  // bytes: 65536 + 512 starts a second block and so adds 2 * 512, and 2^40 bytes take 2^24 blocks.
  const Case cases[] = {
      {512, 600, 512 + 512 + 600 + 108},
      {0, 600, 600 + 108},
      {65536, 600, 65536 + 512 + 600 + 108},
      {65536 + 512, 600, 65536 + 512 + 2 * 512 + 600 + 108},
      {uint64_t{1} << 40, 8192, (uint64_t{1} << 40) + 512 * (uint64_t{1} << 24) + 8192 + 108},
  };
  for (const Case& c : cases) EXPECT_EQ(efsRawStreamSize(c.padded, c.efs), c.size) << c.padded;
}

TEST(EfsImportStream, LaysOutHeadersMetadataAndBlocks) {
  struct Case {
    std::uint64_t fileSize;
    std::uint32_t sectorBytes;
    std::vector<std::uint32_t> blockData;  // data bytes of each block
    std::vector<std::uint32_t> blockFile;  // file bytes of each block
  };
  // blockData is each block's share rounded up to the sector, and blockFile is its bytes within
  // the file size: 200000 is three full blocks and 3392 bytes, which round up to 3584; a 100-byte
  // file under 4096-byte sectors still gets one 4096-byte block; an empty file gets none.
  const Case cases[] = {
      {100, 512, {512}, {100}},
      {100, 4096, {4096}, {100}},
      {0, 512, {}, {}},
      {65536, 512, {65536}, {65536}},
      {65537, 512, {65536, 512}, {65536, 1}},
      {200000, 512, {65536, 65536, 65536, 3584}, {65536, 65536, 65536, 3392}},
  };
  // 0x1F4 is 500 bytes of metadata, placed right after the first 66 bytes of headers.
  const Bytes metadata = streamMetadata(0x1F4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileSize);
    PatternSource source;
    EfsImportStream stream(metadata, c.fileSize, c.sectorBytes, source);
    const Bytes bytes = readWhole(stream, 4096);
    ASSERT_EQ(bytes.size(), stream.size());
    EXPECT_FALSE(stream.failed());

    EXPECT_EQ(u32At(bytes, 0), 0x100u);
    EXPECT_EQ(tagAt(bytes, 4, 4), u"ROBS");
    EXPECT_EQ(tagAt(bytes, 24, 4), u"NTFS");
    EXPECT_EQ(tagAt(bytes, 54, 4), u"GURE");
    EXPECT_EQ(Bytes(bytes.begin() + 66, bytes.begin() + 66 + 0x1F4), metadata);
    const std::size_t dataHeader = 66 + metadata.size();
    EXPECT_EQ(u32At(bytes, dataHeader), 0x2Au);
    EXPECT_EQ(tagAt(bytes, dataHeader + 28, 7), u"::$DATA");

    // Blocks follow the 42-byte data header back to back, each one a 512-byte header and then its
    // data.
    std::size_t at = dataHeader + 42;
    std::uint64_t fileOffset = 0;
    for (std::size_t block = 0; block < c.blockData.size(); ++block) {
      SCOPED_TRACE(block);
      // A block's leading length counts its data and its 512-byte header together.
      EXPECT_EQ(u32At(bytes, at), c.blockData[block] + 512);
      EXPECT_EQ(tagAt(bytes, at + 4, 4), u"GURE");
      EXPECT_EQ(loadLittleEndian<std::uint64_t>(bytes.data() + at + 16), fileOffset);
      EXPECT_EQ(u32At(bytes, at + 24), 0x1F0u);
      EXPECT_EQ(u32At(bytes, at + 28), c.blockFile[block]);
      EXPECT_EQ(u32At(bytes, at + 32), c.blockFile[block]);
      EXPECT_EQ(u32At(bytes, at + 36), 0x10100000u);
      EXPECT_EQ(u32At(bytes, at + 40), 0x0001010Bu);
      EXPECT_EQ(u32At(bytes, at + 44), c.blockData[block]);
      // Bytes 48 through 511 of a block header are checked as zero at both ends.
      EXPECT_EQ(bytes[at + 48], 0);
      EXPECT_EQ(bytes[at + 511], 0);
      at += 512;
      // Sampling every 509th byte, including bytes in the padding past the file size, shows that
      // the padding is read from the source rather than zeroed; the odd step lands on changing
      // offsets within sectors.
      for (std::uint32_t i = 0; i < c.blockData[block]; i += 509) {
        ASSERT_EQ(bytes[at + i], patternAt(fileOffset + i)) << i;
      }
      at += c.blockData[block];
      fileOffset += c.blockData[block];
    }
    // Nothing follows the last block.
    EXPECT_EQ(at, bytes.size());
  }
}

TEST(EfsImportStream, GivesTheSameBytesWhateverTheImportAsksFor) {
  const Bytes metadata = streamMetadata(300);
  PatternSource reference;
  EfsImportStream whole(metadata, 140000, 512, reference);
  const Bytes expected = readWhole(whole, 1 << 20);
  // Requests of 1, 7, 511 and one block plus its header each cut the stream at different places,
  // checked against the single 1 MiB read.
  for (const std::size_t request : {std::size_t{1}, std::size_t{7}, std::size_t{511}, std::size_t{65536 + 512}}) {
    PatternSource source;
    EfsImportStream stream(metadata, 140000, 512, source);
    EXPECT_EQ(readWhole(stream, request), expected) << request;
    // At most one block is read at a time, however much is asked for.
    for (const std::size_t read : source.reads) EXPECT_LE(read, efsBlockDataBytes);
  }
}

TEST(EfsImportStream, EndsWhenTheCiphertextCannotBeRead) {
  // 70000 lies inside the second block (65536 to 131072), so the first block reads and the second
  // block's read fails.
  PatternSource source(70000);
  EfsImportStream stream(streamMetadata(100), 200000, 512, source);
  const Bytes bytes = readWhole(stream, 4096);
  EXPECT_TRUE(stream.failed());
  EXPECT_LT(bytes.size(), stream.size());
  Bytes more(16);
  // After a failure the stream gives nothing more, even to a new read.
  EXPECT_EQ(stream.read(more), 0u) << "nothing after a failure";
}

TEST(EfsImportStream, TakesOnlyMetadataOfTheLengthItStates) {
  struct Case {
    const char* name;
    Bytes value;
    std::optional<std::size_t> length;
  };
  Bytes longer = streamMetadata(400);
  longer.resize(512, 0x77);  // a value longer than its metadata: slack
  Bytes overstated = streamMetadata(400);
  storeLittleEndian<std::uint32_t>(overstated.data(), 401);
  // A value may be longer than its metadata, and only the stated length is taken; a stated length
  // of zero, one over the limit, or one past the value is refused, as is a value too short to hold
  // the four-byte length.
  const Case cases[] = {
      {"exact", streamMetadata(400), 400},
      {"with slack", longer, 400},
      {"largest", streamMetadata(maxEfsMetadataBytes), maxEfsMetadataBytes},
      {"too large", streamMetadata(maxEfsMetadataBytes + 1), std::nullopt},
      {"longer than the value", overstated, std::nullopt},
      {"length of zero", Bytes(16, 0), std::nullopt},
      {"shorter than its length field", Bytes{3, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto metadata = efsMetadataIn(c.value);
    ASSERT_EQ(metadata.has_value(), c.length.has_value());
    if (metadata) {
      EXPECT_EQ(metadata->size(), *c.length);
    }
  }
}

}  // namespace
}  // namespace orvicel
