// One FILE record into one ScanEntry: what is accepted, what each field
// gets, and how the status follows the volume bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "disk/drive_settings.h"
#include "filesystems/ntfs/attribute_list.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/ntfs/record_builder.h"
#include "tests/filesystems/ntfs/test_volume.h"

namespace orvicel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RecordBuilder;

// Records are parsed as if read from cluster 20; resident data reports it as its first LCN, and
// bitmap tests mark it used or leave it clear.
constexpr std::uint64_t recordCluster = 20;

class RecordParserTest : public ::testing::Test {
 protected:
  // parseMftRecord returns 1 for an accepted record and 0 for a rejected one in these tests; keep
  // asks for rejected extension records to be stored.
  int parse(const Bytes& record, bool keep = false) {
    return parser.parseMftRecord(record, entry, recordCluster, keep, &names);
  }

  test::TestVolume volume;
  DynList extensions;
  // Members are built in declaration order, so volume and extensions exist before the parser is
  // given them.
  MftRecordParser parser{volume.volume, &extensions};
  NameStore names;
  ScanEntry entry;
};

TEST_F(RecordParserTest, AFileGetsItsNameSizeParentTimeAndFirstCluster) {
  // Runs of 4 clusters at 100 and 2 at 300, so the first LCN is 100.
  const Bytes runs = test::makeRunList({{4, 100}, {2, 300}});
  const Bytes record = RecordBuilder(1024, 70)
                           .standardInformation()
                           .fileName(u"Grüße.txt", 77, 99, 0x20)
                           .nonResident(attributeData, runs, 20000)
                           .build();
  const Bytes original = record;
  ASSERT_EQ(parse(record), 1);
  EXPECT_EQ(record, original) << "the parser works on its own copy";
  EXPECT_EQ(names.find(entry.name.get()), std::u16string_view(u"Grüße.txt"));
  EXPECT_EQ(parser.name(), u"Grüße.txt");
  EXPECT_EQ(entry.size.get(), 20000u) << "the $DATA size, not the $FILE_NAME copy";
  EXPECT_EQ(entry.mftRecord.get(), 70u);
  EXPECT_EQ(ntfsParentRecord(entry), 77u);
  EXPECT_EQ(ntfsChangeTime(entry), test::sampleFiletime);
  EXPECT_EQ(ntfsFirstLcn(entry), 100u);
  EXPECT_EQ(ntfsAttributes(entry), 0x20u);
  EXPECT_EQ(entry.resident, 0);
  EXPECT_EQ(entry.dataSource, ntfsDataNonResident);
  EXPECT_EQ(entry.status, entryStatusExisting) << "in use by its own flag; no bitmap says otherwise";
}

TEST_F(RecordParserTest, ResidentDataIsItsOwnSizeAtTheRecordsCluster) {
  const Bytes value(700, 'x');
  // The name copy says 1 byte, but the entry's size comes from the 700-byte resident value.
  ASSERT_EQ(parse(RecordBuilder().standardInformation().fileName(u"r.txt", 5, 1).resident(attributeData, value).build()), 1);
  EXPECT_EQ(entry.size.get(), 700u);
  EXPECT_EQ(entry.resident, 1);
  EXPECT_EQ(entry.dataSource, ntfsDataResident);
  EXPECT_EQ(ntfsFirstLcn(entry), recordCluster);
  EXPECT_EQ(entry.status, entryStatusExisting) << "a record in use is live, resident or not";
}

TEST_F(RecordParserTest, WhatIsAcceptedByNameSizeAndTime) {
  const Bytes runs = test::makeRunList({{1, 100}});
  struct Case {
    const char* what;
    std::u16string name;
    std::uint64_t dataSize;
    std::uint32_t flags;
    std::uint64_t changeTime;
    int accepted;
  };
  // An empty file is refused but an empty folder (flag 0x10000000) is accepted; 2^44 bytes is the
  // largest size accepted.
  const Case cases[] = {
      {"a file", u"f.bin", 1, 0, test::sampleFiletime, 1},
      {"an empty file", u"f.bin", 0, 0, test::sampleFiletime, 0},
      {"an empty folder", u"Docs", 0, 0x10000000, test::sampleFiletime, 1},
      {"the name '.'", u".", 5, 0, test::sampleFiletime, 0},
      {"an empty name", u"", 5, 0, test::sampleFiletime, 0},
      {"a name starting with a zero unit", std::u16string(1, u'\0') + u"x", 5, 0, test::sampleFiletime, 0},
      {"no change time", u"f.bin", 5, 0, 0, 0},
      {"larger than 2^44", u"f.bin", (std::uint64_t{1} << 44) + 1, 0, test::sampleFiletime, 0},
      {"exactly 2^44", u"f.bin", std::uint64_t{1} << 44, 0, test::sampleFiletime, 1},
  };
  for (const Case& c : cases) {
    // dataSize goes into both the name copy and $DATA, so each case tests one size.
    const Bytes record = RecordBuilder()
                             .standardInformation()
                             .fileName(c.name, 5, c.dataSize, c.flags, 1, c.changeTime)
                             .nonResident(attributeData, runs, c.dataSize)
                             .build();
    EXPECT_EQ(parse(record), c.accepted) << c.what;
  }
  // A folder with no $DATA attribute at all.
  const Bytes folder = RecordBuilder().standardInformation().fileName(u"Docs", 5, 0, 0x10000000).build();
  ASSERT_EQ(parse(folder), 1);
  EXPECT_EQ(entry.attribute, attributeFolder);
  EXPECT_EQ(ntfsAttributes(entry) & ntfsAttributeFolder, ntfsAttributeFolder);
}

TEST_F(RecordParserTest, ARecordTornInItsSecondBlockKeepsItsNameAndDataAndIsMarkedDamaged) {
  // The value runs from the first block into the second, whose check value
  // is not the record's: a crash came between the two writes.
  const Bytes value(700, 'x');
  // The attributes start at 56: the standard information ends at 152 and the name at 264, so the
  // value runs from 288 to 988, across the block end at 512.
  Bytes record =
      RecordBuilder(1024, 70).standardInformation().fileName(u"torn.txt", 5, 1).resident(attributeData, value).build();
  // After build, byte 1022 holds the second block's check value; flipping one bit makes it differ
  // from the array's.
  record[1022] ^= 1;
  ASSERT_EQ(parse(record), 1);
  EXPECT_EQ(parser.lastFixup(), FixupResult::torn);
  EXPECT_EQ(names.find(entry.name.get()), std::u16string_view(u"torn.txt"));
  EXPECT_EQ(entry.size.get(), 700u);
  EXPECT_EQ(entry.status, entryStatusNotComputable) << "not the 100 of whole resident data";
  EXPECT_EQ(entry.kind, entryKindNormal);

  // Even with the record's cluster in use the torn record stays not computable.
  volume.markUsed(recordCluster, 1);  // in an MFT in use an intact record would be existing
  ASSERT_EQ(parse(record), 1);
  EXPECT_EQ(entry.status, entryStatusNotComputable);

  const Bytes folder = RecordBuilder().standardInformation().fileName(u"Docs", 5, 0, 0x10000000).build();
  Bytes tornFolder = folder;
  tornFolder[1022] ^= 1;
  ASSERT_EQ(parse(folder), 1);
  const std::uint8_t folderStatus = entry.status;
  ASSERT_EQ(parse(tornFolder), 1);
  EXPECT_EQ(entry.status, folderStatus) << "a folder's status is its record's use, which the first block holds";
}

TEST_F(RecordParserTest, ARecordWhoseFixupArrayLeavesTheFirstBlockIsRejected) {
  Bytes record =
      RecordBuilder().standardInformation().fileName(u"f.bin", 5, 1).resident(attributeData, Bytes(10, 1)).build();
  // A 3-entry array at 508 would reach byte 514, past the first 512-byte block.
  storeLittleEndian<std::uint16_t>(record.data() + 4, 508);
  EXPECT_EQ(parse(record), 0);
  EXPECT_EQ(parser.lastFixup(), FixupResult::badHeader);
}

TEST_F(RecordParserTest, RecordsWithoutStandardInformationAreKeptWhenAsked) {
  // The extension list must be initialized before a record can be kept in it.
  ASSERT_NE(dynListInit(extensions, 4096, DynListId::mftExtensionRecords), nullptr);
  // The record has only a non-resident $DATA and no standard information.
  const Bytes extension = RecordBuilder(1024, 90).nonResident(attributeData, test::makeRunList({{2, 40}}), 0).build();
  EXPECT_EQ(parse(extension, false), 0);
  EXPECT_EQ(extensions.length, 0u);
  EXPECT_EQ(parse(extension, true), 0);
  // Kept means the whole 1024-byte record is appended.
  ASSERT_EQ(extensions.length, 1024u);
  EXPECT_EQ(Bytes(extensions.data, extensions.data + 1024), extension) << "kept as read, before the fixup";
}

TEST_F(RecordParserTest, RunListsFarIntoTheirAttributeOrBeyondTheVolumeAreRejected) {
  // A 100-unit stream name puts the run list at 264.
  const std::u16string longName(100, u'n');
  const Bytes record = RecordBuilder().standardInformation().fileName(u"Docs", 5, 0, 0x10000000)
                           .nonResident(attributeIndexAllocation, test::makeRunList({{1, 100}}), 10, longName).build();
  EXPECT_EQ(parse(record), 0);

  const Bytes beyond = RecordBuilder().standardInformation().fileName(u"f.bin", 5, 1)
                           .nonResident(attributeData, test::makeRunList({{1, 10000}}), 10).build();
  EXPECT_EQ(parse(beyond), 0) << "the last cluster is 9999";
}

TEST_F(RecordParserTest, CompressedAndEncryptedMarks) {
  const Bytes runs = test::makeRunList({{1, 100}});
  const Bytes efs(64, 1);
  // The compressed flag comes from the standard information, and the $EFS utility stream adds the
  // encrypted flag.
  ASSERT_EQ(parse(RecordBuilder()
                      .standardInformation(ntfsAttributeCompressed)
                      .fileName(u"f.bin", 5, 1)
                      .nonResident(attributeData, runs, 10)
                      .resident(attributeLoggedUtilityStream, efs, u"$EFS")
                      .build()),
            1);
  EXPECT_EQ(ntfsAttributes(entry), ntfsAttributeCompressed | ntfsAttributeEncrypted);
}

TEST_F(RecordParserTest, AFolderWithIndexAllocationStartsAtItsIndex) {
  // A folder's first LCN comes from its $I30 index allocation, while its size stays 0.
  ASSERT_EQ(parse(RecordBuilder()
                      .standardInformation()
                      .fileName(u"Docs", 5, 0, 0x10000000)
                      .nonResident(attributeIndexAllocation, test::makeRunList({{1, 321}}), 4096, u"$I30")
                      .build()),
            1);
  EXPECT_EQ(ntfsFirstLcn(entry), 321u);
  EXPECT_EQ(entry.size.get(), 0u);
}

TEST_F(RecordParserTest, TheStatusFollowsTheBitmap) {
  // The record's cluster 20 is in use, and clusters 100 and 101 are in use out of the deleted
  // file's 100 to 103.
  volume.markUsed(recordCluster, 1);
  volume.markUsed(100, 2);  // of the deleted file's clusters 100-103
  const Bytes runs = test::makeRunList({{4, 100}});
  ASSERT_EQ(parse(RecordBuilder().standardInformation().fileName(u"f.bin", 5, 1).nonResident(attributeData, runs, 9).build()), 1);
  EXPECT_EQ(entry.status, entryStatusExisting);
  EXPECT_EQ(entry.kind, entryKindNormal);

  const Bytes deleted = RecordBuilder(1024, 64, false)
                            .standardInformation()
                            .fileName(u"f.bin", 5, 1)
                            .nonResident(attributeData, runs, 9)
                            .build();
  ASSERT_EQ(parse(deleted), 1);
  // Two of the four clusters are marked used, and the status comes out as 50.
  EXPECT_EQ(entry.status, 50) << "two of four clusters reused";
  EXPECT_EQ(entry.kind, entryKindNormal) << "the record's own cluster is in use";

  // Cluster 5000 is clear in the bitmap, and no name store is passed.
  ASSERT_EQ(parser.parseMftRecord(deleted, entry, 5000, false, nullptr), 1);
  EXPECT_EQ(entry.status, entryStatusNotComputable) << "a record found in free space";
  EXPECT_EQ(entry.name.get(), noName);
}

// Without a bitmap to ask (none read, or a drive marked damaged, whose
// bitmap is not trusted), whether a record is in use comes from its own
// flag, and how much of a deleted file survives is unknown, not free.
TEST_F(RecordParserTest, WithoutATrustedBitmapRecordsInUseStayLive) {
  const Bytes runs = test::makeRunList({{4, 100}});
  const Bytes liveFile = RecordBuilder().standardInformation().fileName(u"a.bin", 5, 1).nonResident(attributeData, runs, 9).build();
  const Bytes liveFolder = RecordBuilder().standardInformation().fileName(u"Docs", 5, 0, 0x10000000).build();
  const Bytes liveResident =
      RecordBuilder().standardInformation().fileName(u"r.txt", 5, 3).resident(attributeData, Bytes{1, 2, 3}).build();
  const Bytes deletedFile =
      RecordBuilder(1024, 64, false).standardInformation().fileName(u"d.bin", 5, 1).nonResident(attributeData, runs, 9).build();
  DriveSettings damaged;
  damaged.damaged = 1;
  // Both passes share one fixture; the second marks a cluster used and installs damaged settings,
  // so a bitmap exists but is not trusted.
  for (const bool bitmapButDamaged : {false, true}) {
    SCOPED_TRACE(bitmapButDamaged ? "a damaged drive's bitmap" : "no bitmap");
    if (bitmapButDamaged) {
      // Cluster 21 gives the bitmap content, while the record's own cluster 20 stays clear, so a
      // trusted bitmap would count the record as free.
      volume.markUsed(recordCluster + 1, 1);  // the record's own cluster stays clear
      setCurrentDriveSettings(volume.volume, &damaged);
    }
    ASSERT_EQ(parse(liveFile), 1);
    EXPECT_EQ(entry.status, entryStatusExisting);
    ASSERT_EQ(parse(liveFolder), 1);
    EXPECT_EQ(entry.status, entryStatusExisting);
    ASSERT_EQ(parse(liveResident), 1);
    EXPECT_EQ(entry.status, entryStatusExisting);
    ASSERT_EQ(parse(deletedFile), 1);
    EXPECT_EQ(entry.status, entryStatusNotComputable);
    EXPECT_EQ(entry.kind, entryKindNormal) << "not judged overwritten on no evidence";
  }
  // Removes the damaged settings that the loop installed on the volume.
  setCurrentDriveSettings(volume.volume, nullptr);
}

TEST_F(RecordParserTest, DataNamedByTheAttributeListIsLocatedThroughIt) {
  // The list names both the standard information and the data in record 64, the record itself.
  Bytes list = test::attributeListEntry(attributeStandardInformation, 64);
  const Bytes data = test::attributeListEntry(attributeData, 64);
  list.insert(list.end(), data.begin(), data.end());
  // The attribute list sits between the standard information and the name, and the data comes
  // last.
  ASSERT_EQ(parse(RecordBuilder(1024, 64)
                      .standardInformation()
                      .resident(attributeAttributeList, list)
                      .fileName(u"big.bin", 5, 7)
                      .nonResident(attributeData, test::makeRunList({{3, 555}}), 12000)
                      .build()),
            1);
  EXPECT_EQ(entry.dataSource, ntfsDataFromAttributeList);
  EXPECT_EQ(ntfsFirstLcn(entry), 555u);
  EXPECT_EQ(entry.size.get(), 12000u);
}

TEST(AttributeListWalker, StaysInsideItsValueAndStopsAtImplausibleEntries) {
  Bytes list = test::attributeListEntry(attributeData, 70);
  Bytes cut = list;
  // The entry declares 32 bytes, but only 30 remain.
  cut.resize(30);
  EXPECT_FALSE(AttributeListWalker(cut, 8192).next()) << "an entry longer than what is left";
  AttributeListWalker walker(list, 8192);
  const auto entry = walker.next();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->record, 70u);
  EXPECT_FALSE(walker.next());
  // A declared length of 0 would never advance the walk.
  storeLittleEndian<std::uint16_t>(list.data() + 4, 0);
  EXPECT_FALSE(AttributeListWalker(list, 8192).next()) << "zero length";
  // A limit of 16 bytes is smaller than the 32-byte entry.
  EXPECT_FALSE(AttributeListWalker(test::attributeListEntry(attributeData, 70), 16).next()) << "longer than allowed";
  EXPECT_TRUE(AttributeListWalker(test::attributeListEntry(attributeLoggedUtilityStream, 70), 8192).next())
      << "a type whose low byte is 0 is a type";
}

}  // namespace
}  // namespace orvicel
