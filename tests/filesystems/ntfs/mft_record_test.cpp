// FILE records: the update-sequence fixup and the attribute walk, on
// hand-made records damaged the ways real ones are.
#include <gtest/gtest.h>

#include <vector>

#include "core/little_endian.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/mft_record.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RecordBuilder;

// Builds a 1024-byte record in its stored form, with check values still at the block ends, so each
// test applies the fixups itself.
Bytes plainRecord(std::uint32_t bytes = 1024) {
  return RecordBuilder(bytes).standardInformation().fileName(u"a.txt", 5, 10).build();
}

// A 4096-byte record holds eight 512-byte blocks; applying the fixups to the stored form must give
// exactly the bytes that buildFixedUp produces.
TEST(ApplyFixups, RestoresTheLastTwoBytesOfEveryBlock) {
  const auto builder = RecordBuilder(4096).standardInformation().fileName(u"a.txt", 5, 10);
  Bytes record = builder.build();
  ASSERT_EQ(applyFixups(record), FixupResult::applied);
  EXPECT_EQ(record, builder.buildFixedUp());
}

TEST(ApplyFixups, ATornRecordIsFixedUpAllTheSameAndSaysSo) {
  const auto builder = RecordBuilder(4096).standardInformation().fileName(u"a.txt", 5, 10);
  // Blocks 1, 2 and 7 cover an early, a middle and the last block; for block 7 the flipped byte is
  // 7 * 512 + 510 = 4094.
  for (const std::size_t block : {1u, 2u, 7u}) {
    Bytes record = builder.build();
    // That block was not written with the others: it ends with another check value.
    record[block * 512 + 510] ^= 0xFF;
    // The mismatch is reported as torn, but the next check shows every block's saved bytes are
    // still put back.
    EXPECT_EQ(applyFixups(record), FixupResult::torn) << block;
    EXPECT_EQ(record, builder.buildFixedUp()) << block;
  }
}

TEST(ApplyFixups, ACountOfZeroFixesEveryBlockTheRecordHolds) {
  Bytes record = plainRecord();
  // The count at offset 6 is cleared. applyFixups then restores every 512-byte block the buffer
  // holds, which is two for 1024 bytes.
  storeLittleEndian<std::uint16_t>(record.data() + 6, 0);
  ASSERT_EQ(applyFixups(record), FixupResult::applied);
  // Bytes 510 and 1022 open the last word of each block; the test expects both to read 0 once
  // restored.
  EXPECT_EQ(record[510], 0);
  EXPECT_EQ(record[1022], 0);
}

TEST(ApplyFixups, AnArrayOutsideTheFirstBlockIsRejected) {
  // The array offset at 4 is set to 506, 1020 and 0xFFFF. Each must give badHeader and must not be
  // taken as an array.
  for (const std::uint16_t offset : {std::uint16_t{506}, std::uint16_t{1020}, std::uint16_t{0xFFFF}}) {
    Bytes record = plainRecord();
    storeLittleEndian<std::uint16_t>(record.data() + 4, offset);
    EXPECT_EQ(applyFixups(record), FixupResult::badHeader) << offset;
  }
  // A 100-byte all-zero buffer is also rejected as a bad header.
  Bytes shortRecord(100, 0);
  EXPECT_EQ(applyFixups(shortRecord), FixupResult::badHeader);
}

// A count of one leaves no block entries after the check value. The call still reports applied and
// must leave every byte as it was.
TEST(ApplyFixups, ACountOfOneFixesNothing) {
  Bytes record = plainRecord();
  storeLittleEndian<std::uint16_t>(record.data() + 6, 1);
  const Bytes before = record;
  EXPECT_EQ(applyFixups(record), FixupResult::applied);
  EXPECT_EQ(record, before);
}

// The first attribute of a fixed-up record (the $STANDARD_INFORMATION).
std::size_t firstAttribute(const Bytes& record) { return loadLittleEndian<std::uint16_t>(record.data() + 20); }

// Each case damages one field of the first attribute. The walker must stop at once and flag the
// record malformed. findAttribute must then miss $FILE_NAME, which lies behind the damaged
// attribute.
TEST(AttributeWalker, StopsAtLengthsThatCouldLoopOrLeaveTheRecord) {
  struct Case {
    const char* what;
    // Offsets used: 4 is the attribute length, 9 the name length, 16 the value length and 20 the
    // value offset.
    std::size_t field;  // offset inside the first attribute
    std::uint32_t value;
    // Width is the field size in bytes: 4, 2 or 1. It selects one of the three stores below.
    int width;
  };
  const Case cases[] = {
      {"zero length", 4, 0, 4},
      {"length below 24", 4, 16, 4},
      {"length not 8-aligned", 4, 100, 4},
      {"length past the bytes in use", 4, 0x10000, 4},
      {"value past the attribute", 20, 0x200, 2},
      {"value length past the attribute", 16, 0x1000, 4},
      {"name past the attribute", 9, 200, 1},
  };
  for (const Case& c : cases) {
    // The record is rebuilt for every case, so each check sees only its own damage.
    Bytes record = RecordBuilder().standardInformation().fileName(u"a.txt", 5, 10).buildFixedUp();
    std::uint8_t* field = record.data() + firstAttribute(record) + c.field;
    if (c.width == 4) storeLittleEndian<std::uint32_t>(field, c.value);
    if (c.width == 2) storeLittleEndian<std::uint16_t>(field, static_cast<std::uint16_t>(c.value));
    if (c.width == 1) *field = static_cast<std::uint8_t>(c.value);
    AttributeWalker walker(record);
    EXPECT_FALSE(walker.next()) << c.what;
    EXPECT_TRUE(walker.malformed()) << c.what;
    EXPECT_FALSE(findAttribute(record, attributeFileName)) << c.what;
  }
}

// Shrinking bytes in use to the end of the first attribute must hide the second. The walk ends at
// that value, not at an end marker.
TEST(AttributeWalker, EndsAtTheBytesInUse) {
  Bytes record = RecordBuilder().standardInformation().fileName(u"a.txt", 5, 10).buildFixedUp();
  // Bytes in use end right behind the first attribute.
  const std::uint32_t firstLength = loadLittleEndian<std::uint32_t>(record.data() + firstAttribute(record) + 4);
  // The bytes-in-use field lies at offset 24. If the first attribute started at 56 and were 96
  // bytes long, it would become 152.
  storeLittleEndian<std::uint32_t>(record.data() + 24, static_cast<std::uint32_t>(firstAttribute(record) + firstLength));
  EXPECT_TRUE(findAttribute(record, attributeStandardInformation));
  EXPECT_FALSE(findAttribute(record, attributeFileName));
}

TEST(AttributeWalker, NonResidentRunListsEndWithTheirAttribute) {
  const Bytes runs = test::makeRunList({{4, 100}});
  const Bytes record = RecordBuilder().standardInformation().nonResident(attributeData, runs, 100).buildFixedUp();
  const auto data = findAttribute(record, attributeData);
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->resident);
  // The run list slice runs from runListOffset to the end of the attribute's bytes and no further.
  EXPECT_EQ(data->runList.size(), data->bytes.size() - data->runListOffset);
  EXPECT_EQ(data->dataSize, 100u);
}

// The DOS name comes first. findAttribute must still return the later $FILE_NAME with namespace 1.
TEST(FindAttribute, PrefersTheLongNameThatFollowsADosName) {
  const Bytes record = RecordBuilder()
                           .standardInformation()
                           .fileName(u"LONGNA~1.TXT", 5, 10, 0, fileNameNamespaceDos)
                           .fileName(u"Long name.txt", 5, 10, 0, 1)
                           .buildFixedUp();
  const auto attribute = findAttribute(record, attributeFileName);
  ASSERT_TRUE(attribute);
  const auto value = readFileNameValue(attribute->value);
  ASSERT_TRUE(value);
  // The name is held as UTF-16 bytes: 13 characters give 26 bytes.
  EXPECT_EQ(value->name.size(), 2 * std::u16string_view(u"Long name.txt").size());
  EXPECT_EQ(value->nameSpace, 1);
}

// The named 3-byte stream comes first, yet only the unnamed 2-byte $DATA is returned.
TEST(FindAttribute, OnlyTheUnnamedDataStreamCounts) {
  const Bytes stream = {1, 2, 3};
  const Bytes body = {9, 9};
  const Bytes record = RecordBuilder()
                           .standardInformation()
                           .resident(attributeData, stream, u"Zone.Identifier")
                           .resident(attributeData, body)
                           .buildFixedUp();
  const auto data = findAttribute(record, attributeData);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->value.size(), 2u);
}

TEST(FindAttribute, NeedsTheFileSignature) {
  Bytes record = plainRecord();
  applyFixups(record);
  // Byte 0 is changed after the fixups, so only the signature check can make the lookup fail.
  record[0] = 'B';
  EXPECT_FALSE(findAttribute(record, attributeStandardInformation));
}

}  // namespace
}  // namespace orvicel
