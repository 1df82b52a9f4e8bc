// Parsing entries from folder bytes built in memory: long names and their
// ends, deleted names and camera prefixes, unusable extensions, and the
// mends of bounds, checksums, 0x05, lower-case flags and 8-bit names.
#include "filesystems/fat/fat_entry_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "filesystems/store/scan_entry_codes.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/fat/fat_test_slots.h"
#include "tests/support/param_names.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

class FatEntryParserTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  // Parses the entry at `offset` of the folder; returns the bytes taken.
  std::uint32_t parse(const FolderBytes& folder, std::uint32_t offset = 0) {
    // Each call re-points the same handle at new bytes, so name() and record always reflect the
    // last parse.
    handle.folder = folder.bytes();
    handle.size = static_cast<std::uint32_t>(folder.bytes().size());
    handle.allocateWork(512, 512, 4);
    handle.volume = &testDisk().volume;
    handle.checks = &noContentChecks();
    return fatParseEntry(handle, offset, record, fatModeFullChecks);
  }
  // Copies the long name held by the handle after the last parse.
  std::u16string name() const { return std::u16string(handle.currentLongName()); }

  DirHandle handle;
  ScanEntry record;
};

// 26 units fill exactly two long-name slots, so the name runs to the last unit. Two long slots
// plus the 8.3 slot are taken.
TEST_F(FatEntryParserTest, LongNameOfWholeSlotsNeedsNoTerminator) {
  const std::u16string longName = u"abcdefghijklmnopqrstuvwxyz";  // 2 x 13 units
  FolderBytes folder;
  folder.addNamed(longName, shortSlot("ABCDEF~1TXT", 0x20, 5, 100));
  EXPECT_EQ(parse(folder), 3u * 32);
  EXPECT_EQ(name(), longName);
  EXPECT_EQ(record.size.get(), 100u);
  EXPECT_EQ(record.firstCluster.get(), 5u);
}

// Nine units fit one slot. The units after the 0x0000 terminator are padding and do not join the
// name.
TEST_F(FatEntryParserTest, LongNameEndsAtTheTerminatorBeforeItsPadding) {
  FolderBytes folder;
  folder.addNamed(u"short.txt", shortSlot("SHORT   TXT", 0x20, 5, 1));
  EXPECT_EQ(parse(folder), 2u * 32);
  EXPECT_EQ(name(), u"short.txt");
}

// The long slot's checksum was computed for OTHER, not REAL. The parser still takes both slots but
// shows REAL's own 8.3 name and cluster.
TEST_F(FatEntryParserTest, LongNameWhoseChecksumDiffersIsNotAttached) {
  std::vector<Slot> slots = longNameSlots(u"stranger.txt", shortSlot("OTHER   TXT", 0x20, 5, 1));
  slots.push_back(shortSlot("REAL    TXT", 0x20, 6, 1));
  FolderBytes folder;
  folder.add(slots);
  EXPECT_EQ(parse(folder), 2u * 32);
  EXPECT_EQ(name(), u"REAL.TXT");
  EXPECT_EQ(record.firstCluster.get(), 6u);
}

// 255 units need 20 slots. After resize only two remain, and a return of 0 ends the listing.
TEST_F(FatEntryParserTest, LongNameSlotsRunningPastTheFolderEndTheListing) {
  // A first long-name slot that claims 20 slots, with the folder ending
  // after two of them.
  std::vector<Slot> slots = longNameSlots(std::u16string(255, u'x'), shortSlot("X       TXT", 0x20, 5, 1));
  slots.resize(2);
  FolderBytes folder;
  folder.add(slots);
  EXPECT_EQ(parse(folder), 0u);
}

// The 18-unit name needs two slots. Removing the first leaves one orphan slot, which is taken
// together with the PLAIN entry behind it: 64 bytes.
TEST_F(FatEntryParserTest, OrphanLongNameSlotsDoNotHideTheEntryBehindThem) {
  // Slots of a name whose 8.3 slot was overwritten, then a plain entry.
  std::vector<Slot> orphans = longNameSlots(u"gone but named.txt", shortSlot("GONEBU~1TXT", 0x20, 9, 1));
  orphans.erase(orphans.begin());  // the slot marked last is lost
  FolderBytes folder;
  folder.add(orphans).add(shortSlot("PLAIN   TXT", 0x20, 7, 10));
  EXPECT_EQ(parse(folder), 2u * 32);
  EXPECT_EQ(name(), u"PLAIN.TXT");
  EXPECT_EQ(record.firstCluster.get(), 7u);
}

// The final argument builds the slots as deleted. Two long slots plus the 8.3 slot are still
// taken, and the long name survives.
TEST_F(FatEntryParserTest, DeletedLongNameIsKeptWhenItsChecksumFitsTheName) {
  FolderBytes folder;
  folder.addNamed(u"Holiday picture.jpeg", shortSlot("HOLIDA~1JPE", 0x20, 5, 3000), true);
  EXPECT_EQ(parse(folder), 3u * 32);
  EXPECT_EQ(record.deleted, 1);
  EXPECT_EQ(name(), u"Holiday picture.jpeg");
}

struct CameraCase {
  const char* label;
  const char* stored;  // 11 bytes after the lost first one
  const char16_t* shown;
};

class CameraPrefixTest : public FatEntryParserTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraPrefixTest, DeletedShortNameGetsItsFirstLetterBack) {
  // 0xE5 replaces the first letter, marking the entry deleted. The test data show IMG_ and DSC_
  // restored only for JPG names; any other name gets '_' in place of the lost letter.
  Slot slot = shortSlot(std::string("X") + GetParam().stored, 0x20, 5, 1000);
  slot[0] = 0xE5;
  FolderBytes folder;
  folder.add(slot);
  EXPECT_EQ(parse(folder), 32u);
  EXPECT_EQ(record.deleted, 1);
  EXPECT_EQ(name(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, CameraPrefixTest,
                         ::testing::Values(CameraCase{"img", "MG_0001JPG", u"IMG_0001.JPG"},
                                           CameraCase{"dsc", "SC_0001JPG", u"DSC_0001.JPG"},
                                           CameraCase{"other", "AB_0001JPG", u"_AB_0001.JPG"},
                                           CameraCase{"not_jpg", "MG_0001PNG", u"_MG_0001.PNG"}),
                         [](const auto& p) { return std::string(p.param.label); });

// Byte 9 lies inside the extension (bytes 8..10).
class UnusableExtensionTest : public FatEntryParserTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(UnusableExtensionTest, MarksTheRecordForCallersToSkip) {
  Slot slot = shortSlot("ODD     TXT", 0x20, 5, 10);
  slot[9] = GetParam();
  FolderBytes folder;
  folder.add(slot);
  EXPECT_EQ(parse(folder), 32u);
  // The record is kept but marked with unusableShortNameCluster and a zero access date.
  EXPECT_EQ(record.firstCluster.get(), unusableShortNameCluster);
  EXPECT_EQ(record.accessDate.get(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bytes, UnusableExtensionTest, ::testing::Values(0x01, 0xE9),
                         [](const auto& p) { return "Byte" + hexName(p.param); });

TEST_F(FatEntryParserTest, FirstByte05IsALiveNameBeginningWithE5) {
  Slot slot = shortSlot("XBC     TXT", 0x20, 5, 10);
  // 0x05 stores a live name whose first byte is 0xE5, so the entry is not deleted.
  slot[0] = 0x05;
  FolderBytes folder;
  folder.add(slot);
  EXPECT_EQ(parse(folder), 32u);
  EXPECT_EQ(record.deleted, 0);
  EXPECT_EQ(name(), u"\u013ABC.TXT");  // 0xE5 in windows-1250
}

struct CaseFlagCase {
  const char* label;
  std::uint8_t flags;
  const char16_t* shown;
};

class LowerCaseFlagTest : public FatEntryParserTest, public ::testing::WithParamInterface<CaseFlagCase> {};

TEST_P(LowerCaseFlagTest, BaseAndExtensionFollowTheirOwnFlag) {
  Slot slot = shortSlot("README  TXT", 0x20, 5, 10);
  // Byte 12 holds the case flags: 0x08 shows the base in lower case and 0x10 the extension.
  slot[12] = GetParam().flags;
  FolderBytes folder;
  folder.add(slot);
  parse(folder);
  EXPECT_EQ(name(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Flags, LowerCaseFlagTest,
                         ::testing::Values(CaseFlagCase{"none", 0x00, u"README.TXT"},
                                           CaseFlagCase{"base", 0x08, u"readme.TXT"},
                                           CaseFlagCase{"extension", 0x10, u"README.txt"},
                                           CaseFlagCase{"both", 0x18, u"readme.txt"}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(FatEntryParserTest, EightBitNamesAreWindows1250NeverSignExtended) {
  Slot slot = shortSlot("XESKY   TXT", 0x20, 5, 10);
  // The byte is mapped through windows-1250 as an unsigned value, giving U+010C.
  slot[0] = 0xC8;  // windows-1250 C with caron
  FolderBytes folder;
  folder.add(slot);
  parse(folder);
  EXPECT_EQ(name(), u"\u010CESKY.TXT");
}

TEST_F(FatEntryParserTest, ZeroFirstByteEndsTheFolder) {
  FolderBytes folder;
  // An all-zero slot is the folder's end marker.
  folder.add(Slot{});
  EXPECT_EQ(parse(folder), 0u);
}

TEST_F(FatEntryParserTest, OnlyTheEndMarkerEndsTheFolder) {
  FolderBytes end;
  // A zero first byte ends the folder even when the rest of the slot looks like a name.
  end.add(shortSlot(std::string_view("\0BC     TXT", 11), 0x20, 5, 10));
  EXPECT_EQ(parse(end), 0u);

  FolderBytes bad;
  // '*' is not allowed in an 8.3 name, so the slot is taken but marked unusable.
  bad.add(shortSlot("BAD*    TXT", 0x20, 5, 10));
  EXPECT_EQ(parse(bad), 32u) << "an invalid slot takes itself";
  EXPECT_EQ(record.firstCluster.get(), unusableShortNameCluster) << "and is not listed";
}

}  // namespace
}  // namespace orvicel::test
