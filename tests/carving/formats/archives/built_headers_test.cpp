// Analysers of formats no tool on this system writes (RAR, ACE, CHM and the
// Outlook stores), over headers laid out here field by field.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "carving/formats/archives/archive_analysers.h"
#include "core/little_endian.h"
#include "tests/carving/formats/archives/carve_volume.h"
#include "tests/carving/formats/archives/rar_blocks.h"

namespace orvicel {
namespace {

using test::analyseHit;
using test::CarveVolume;

// A file laid out field by field.
class Layout {
 public:
  Layout& bytes(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Layout& u8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  Layout& append(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  Layout& u16(std::uint16_t value) { return little(value); }
  Layout& u32(std::uint32_t value) { return little(value); }
  Layout& u64(std::uint64_t value) { return little(value); }
  Layout& fill(std::size_t count, std::uint8_t value = 0x5A) {
    bytes_.insert(bytes_.end(), count, value);
    return *this;
  }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& data() const { return bytes_; }

 private:
  template <typename T>
  Layout& little(T value) {
    std::uint8_t field[sizeof(T)];
    storeLittleEndian(field, value);
    bytes_.insert(bytes_.end(), field, field + sizeof(T));
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

// The file at the volume's second unit, then `after` (zeros by default, so
// that nothing behind the file reads as more of it), then noise.
test::AnalysedHit analyse(const Layout& file, RawSizeAnalyser analyser, std::size_t zerosAfter = 1024) {
  CarveVolume volume(512, 0x3141);
  volume.addNoise(512);
  const std::uint64_t offset = volume.addFile(file.data());
  volume.bytes().resize(volume.bytes().size() + zerosAfter, 0);
  volume.addNoise(2048);
  volume.endWithNoise();
  return analyseHit(volume.bytes(), 512, offset, analyser);
}

// RAR 4 ----------------------------------------------------------------------

Layout& rar4Start(Layout& rar) { return rar.append(test::rar4Marker()); }
Layout& rar4Main(Layout& rar) { return rar.append(test::rar4Block(0x73, 0, test::BlockBytes(6, 0))); }
Layout& rar4File(Layout& rar, std::uint32_t packed) {
  Layout fields;
  fields.u32(packed).fill(40 - 11);
  return rar.append(test::rar4Block(0x74, 0x8000, fields.data(), packed));
}
Layout& rar4End(Layout& rar) { return rar.append(test::rar4Block(0x7B, 0x4000, {})); }

TEST(Rar4, ABlockOverOneGibibyteRejects) {
  Layout rar;
  rar4File(rar4Main(rar4Start(rar)), 0);
  std::vector<std::uint8_t> bytes = rar.data();
  storeLittleEndian<std::uint32_t>(bytes.data() + 20 + 7, 0x40000000);
  Layout damaged;
  damaged.bytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  EXPECT_EQ(analyse(damaged, &analyseRar).size, rawSizeRejected);
}

// RAR 5 ----------------------------------------------------------------------

Layout& rar5Start(Layout& rar) { return rar.append(test::rar5Signature()); }
// Main: archive flags 0.
Layout& rar5Main(Layout& rar) { return rar.append(test::rar5Block(1, 0, {0})); }
// File: flags 2 (data area), 1,000 data bytes, 20 bytes of the file's fields.
Layout& rar5File(Layout& rar) { return rar.append(test::rar5Block(2, 2, test::BlockBytes(20, 0x5A), 1000)); }
Layout& rar5End(Layout& rar) { return rar.append(test::rar5Block(5, 0, {0})); }

// Both generations walk to their end block (counted) and verify; without
// it they keep the blocks walked as an estimate. A RAR 5 read with the RAR 4
// layout would take its CRC for a block type and stop at once.
TEST(Rar, WalksEachGenerationsBlocksToItsEndBlock) {
  struct Case {
    const char* what;
    Layout file;
    std::size_t walked;
    RawHitStatus status;
  };
  Layout rar4;
  rar4File(rar4File(rar4Main(rar4Start(rar4)), 1000), 300);
  Layout rar4Ended = rar4;
  rar4End(rar4Ended);
  Layout rar5;
  rar5File(rar5Main(rar5Start(rar5)));
  Layout rar5Ended = rar5;
  rar5End(rar5Ended);
  Layout rar5Unknown = rar5;
  rar5Unknown.u32(0).u8(3).u8(9).u8(0).u8(0);
  const Case cases[] = {
      {"RAR 4 with end block", rar4Ended, rar4Ended.size(), RawHitStatus::verified},
      {"RAR 4 without", rar4, rar4.size(), RawHitStatus::estimated},
      {"RAR 5 with end block", rar5Ended, rar5Ended.size(), RawHitStatus::verified},
      {"RAR 5 without", rar5, rar5.size(), RawHitStatus::estimated},
      {"RAR 5 with an unknown block", rar5Unknown, rar5.size(), RawHitStatus::estimated},
  };
  for (const Case& c : cases) {
    const test::AnalysedHit hit = analyse(c.file, &analyseRar);
    EXPECT_EQ(hit.size, c.walked) << c.what;
    EXPECT_EQ(hit.outcome.status, c.status) << c.what;
  }
}

// A header whose CRC fails is damaged: its sizes are not followed, and the
// archive ends before it as an estimate, even with an intact end block
// behind it.
TEST(Rar, AHeaderWhoseCrcFailsEndsTheWalkBeforeIt) {
  struct Case {
    const char* what;
    Layout file;
    std::size_t damagedBlock;  // where the damaged header begins
    std::size_t damagedByte;   // from there
  };
  Layout rar4;
  rar4End(rar4File(rar4File(rar4Main(rar4Start(rar4)), 1000), 300));
  const std::size_t rar4Second = 7 + 13 + 40 + 1000;
  Layout rar5;
  rar5End(rar5File(rar5File(rar5Main(rar5Start(rar5)))));
  const std::size_t rar5Second = 8 + 8 + (4 + 1 + 24 + 1000);
  const Case cases[] = {
      {"RAR 4: a member's packed size", rar4, rar4Second, 7},
      {"RAR 4: the end block's header size", rar4, rar4Second + 40 + 300, 5},
      {"RAR 5: a member's data size", rar5, rar5Second, 7},
      {"RAR 5: the end block's header size", rar5, 2 * rar5Second - 16, 4},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = c.file.data();
    bytes[c.damagedBlock + c.damagedByte] ^= 0x40;
    Layout damaged;
    damaged.append(bytes);
    const test::AnalysedHit hit = analyse(damaged, &analyseRar);
    EXPECT_EQ(hit.size, c.damagedBlock) << c.what;
    EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated) << c.what;
  }
}

TEST(Rar5, AnEndlessSizeNumberRejects) {
  Layout rar;
  rar5Start(rar).u32(0).fill(12, 0xFF);
  EXPECT_EQ(analyse(rar, &analyseRar).size, rawSizeRejected);
}

// ACE ------------------------------------------------------------------------

Layout& aceArchiveHeader(Layout& ace) { return ace.u16(0).u16(40).u8(0).u16(0).bytes("**ACE**").fill(40 - 10); }
// A file header: CRC, header size, type 1, flags, packed size at 7, the
// name's length at 33 and the name at 35, then the packed data.
Layout& aceFile(Layout& ace, std::string_view name, std::uint32_t packed) {
  return ace.u16(0)
      .u16(static_cast<std::uint16_t>(31 + name.size()))
      .u8(1)
      .u16(0)
      .u32(packed)
      .fill(33 - 11)
      .u16(static_cast<std::uint16_t>(name.size()))
      .bytes(name)
      .fill(packed, 0x99);
}

TEST(Ace, WalksItsFileHeaders) {
  Layout ace;
  aceFile(aceFile(aceArchiveHeader(ace), "a.txt", 500), "b.bin", 100);
  EXPECT_EQ(analyse(ace, &analyseAce).size, ace.size());
}

TEST(Ace, ANameWithAZeroByteOrPastTheReadableBytesEndsTheWalk) {
  Layout ace;
  aceFile(aceArchiveHeader(ace), "a.txt", 500);
  const std::size_t walked = ace.size();
  Layout zeroInName = ace;
  aceFile(zeroInName, std::string_view("b\0c", 3), 100);
  EXPECT_EQ(analyse(zeroInName, &analyseAce).size, walked);

  Layout longName = ace;
  longName.u16(0).u16(60).u8(1).u16(0).u32(10).fill(33 - 11).u16(0xFFFF).fill(20, 'n');
  EXPECT_EQ(analyse(longName, &analyseAce, 0).size, walked);
}

TEST(Ace, ARecoveryRecordEndsTheArchive) {
  Layout ace;
  aceFile(aceArchiveHeader(ace), "a.txt", 500);
  // Type 2 with flag bit 0: its header, the size at 7 and the one at 11.
  ace.u16(0).u16(20).u8(2).u16(1).u32(300).u32(200).fill(20 - 11).fill(500, 0x42);
  EXPECT_EQ(analyse(ace, &analyseAce).size, ace.size());
}

// CHM ------------------------------------------------------------------------

constexpr std::string_view guidTail("\x9E\x0C\x00\xA0\xC9\x22\xE6\xEC", 8);

// A version 3 header: its two GUIDs at 24, the header section table at 56,
// the content offset at 88, and header section 0 at 0x60 with the file's
// length at its offset 8.
Layout chmFile(std::uint64_t length, std::uint32_t sectionMarker = 0x1FE) {
  Layout chm;
  chm.bytes("ITSF").u32(3).u32(0x60).u32(1).u32(0).u32(0x409);
  chm.u32(0x7C01FD10).u16(0x7BAA).u16(0x11D0).bytes(guidTail);
  chm.u32(0x7C01FD11).u16(0x7BAA).u16(0x11D0).bytes(guidTail);
  chm.u64(0x60).u64(0x18).u64(0x78).u64(0x54).u64(0x1000);
  chm.u32(sectionMarker).u32(0).u64(length).u32(0).u32(0);
  chm.fill(length > chm.size() ? static_cast<std::size_t>(length) - chm.size() : 0, 0x21);
  return chm;
}

TEST(Chm, ThePreCheckWantsBothHeaderGuids) {
  const Layout chm = chmFile(4096);
  EXPECT_TRUE(isChmHeader(chm.data()));
  for (std::size_t at : {24, 39, 40, 55}) {
    std::vector<std::uint8_t> damaged = chm.data();
    damaged[at] ^= 1;
    EXPECT_FALSE(isChmHeader(damaged)) << at;
  }
}

TEST(Chm, IsSizedByTheLengthInItsFirstHeaderSection) {
  const Layout chm = chmFile(5000);
  EXPECT_EQ(analyse(chm, &analyseChm).size, 5000u);
  EXPECT_EQ(analyse(chmFile(5000, 0x1FF), &analyseChm).size, rawSizeRejected);
  EXPECT_EQ(analyse(chmFile(0x40), &analyseChm).size, rawSizeRejected);  // ends inside its own header
}

// Outlook stores ---------------------------------------------------------------

Layout dbxHeader(std::uint32_t nextFree, std::uint32_t lastUsed) {
  Layout dbx;
  dbx.u32(0xFE12ADCF).fill(32, 0).u32(nextFree).fill(124 - 40, 0).u32(lastUsed).fill(512 - 128, 0);
  return dbx;
}

TEST(Dbx, IsEstimatedFromItsAllocationFields) {
  const test::AnalysedHit hit = analyse(dbxHeader(0x20000, 0x12345), &analyseDbx, 0x20000);
  EXPECT_EQ(hit.size, 0x20000u);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
  EXPECT_EQ(analyse(dbxHeader(0x80, 0x80), &analyseDbx).size, rawSizeRejected);
}

Layout pstHeader(std::uint16_t version, std::uint64_t lastMap) {
  Layout pst;
  pst.bytes("!BDN").u32(0).u16(0x4D53).u16(version).fill(192 - 12, 0).u64(lastMap).fill(512 - 200, 0);
  return pst;
}

TEST(Pst, EndsWithTheRegionOfItsLastAllocationMap) {
  EXPECT_EQ(analyse(pstHeader(23, 0x44400), &analysePst, 0x90000).size, 0x44400u + 253'952u);
  // An older store holds 32 bits there; the upper bytes belong to other fields.
  EXPECT_EQ(analyse(pstHeader(14, 0xDEAD000000044400), &analysePst, 0x90000).size, 0x44400u + 253'952u);
  EXPECT_EQ(analyse(pstHeader(23, 0xFF), &analysePst).size, rawSizeRejected);
  EXPECT_EQ(analyse(pstHeader(23, 0x100000000000), &analysePst).size, rawSizeRejected);
}

}  // namespace
}  // namespace orvicel
