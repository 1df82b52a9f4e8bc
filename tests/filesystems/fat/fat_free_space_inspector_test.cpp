// The deep scan's FAT inspector over a small FAT16 volume whose FAT was
// wiped as a quick format leaves it: lost folders found with their names
// and parents, folder data without "." entries, stray entries, and each
// find added once however often it is met.
#include "filesystems/fat/fat_free_space_inspector.h"
#include "tests/support/no_content_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/fat/lost_fat_folders.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/fat/fat_test_slots.h"
#include "tests/filesystems/free_space/found_lists.h"
#include "tests/filesystems/free_space/free_run_reading.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {
namespace {

struct Found {
  std::u16string name;
  ScanEntry record;
};

std::vector<Found> entryList(FoundLists& scanned) {
  std::vector<Found> found;
  const DynList& list = scanned.lists.entryList;
  for (std::uint64_t i = 0; i < scanEntryCount(list); ++i) {
    const ScanEntry record = readScanEntry(list, i);
    found.push_back({std::u16string(scanned.lists.lostNames.find(record.name.get()).value_or(u"")), record});
  }
  return found;
}

std::vector<Found> named(const std::vector<Found>& found, std::u16string_view name) {
  std::vector<Found> matches;
  std::copy_if(found.begin(), found.end(), std::back_inserter(matches), [&](const Found& f) { return f.name == name; });
  return matches;
}

// The creation date the free-space test wants as well as the others.
Slot dated(Slot slot) {
  storeLittleEndian<std::uint16_t>(slot.data() + 16, someDosDate);
  storeLittleEndian<std::uint16_t>(slot.data() + 14, 0x6000);
  return slot;
}

class FatInspectorTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }

  MountedVolume& volume() { return testDisk().volume; }

  void inspect(FatFreeSpaceInspector& inspector, std::uint32_t first, std::uint32_t count) {
    inspectClusters(inspector, volume(), first, count);
  }

  SyntheticFat16 fat{20000, 512};
  FoundLists scanned;
};

// The tree of a quick-formatted volume: the root is empty and the FAT
// zero, so every folder below is lost.
//   cluster 10: "Projects" (its entry was in the root)
//     "Holiday Pictures 2024" -> cluster 20, whose entries run on into 21
//   cluster 20: twelve long-named files, more than one cluster holds
void writeQuickFormattedTree(SyntheticFat16& fat) {
  FolderBytes projects = folderStart(10, 0);
  projects.addNamed(u"Holiday Pictures 2024", shortSlot("HOLIDA~1   ", 0x10, 20, 0));
  fat.writeCluster(10, projects.bytes());

  FolderBytes holiday = folderStart(20, 10);
  for (int i = 0; i < 12; ++i) {
    char shortName[12];
    std::snprintf(shortName, sizeof shortName, "PHOTO~%02dJPG", i);
    const std::u16string longName = u"photo from the beach " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u".jpg";
    holiday.addNamed(longName, shortSlot(shortName, 0x20, static_cast<std::uint32_t>(100 + i), 5000));
  }
  ASSERT_GT(holiday.bytes().size(), SyntheticFat16::sectorBytes);
  fat.writeCluster(20, holiday.bytes());
}

TEST_F(FatInspectorTest, LostFoldersAreFoundWithTheirNamesParentsAndEntries) {
  writeQuickFormattedTree(fat);
  ASSERT_TRUE(fat.mount());
  FatFreeSpaceInspector inspector(volume(), scanned.results(), test::noContentChecks());
  inspect(inspector, 2, 60);

  const std::vector<Found> found = entryList(scanned);
  // The root lists no "Projects" any more: the folder is known by its cluster.
  const auto projects = named(found, u"#000000010");
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0].record.parent.get(), volume().rootCluster);
  EXPECT_EQ(projects[0].record.attribute, attributeFolder);
  EXPECT_EQ(projects[0].record.status, entryStatusUnparsed);

  // Its child found twice, as an entry of cluster 10 and as the folder at
  // cluster 20 whose ".." leads there, is one record with its long name.
  const auto holiday = named(found, u"Holiday Pictures 2024");
  ASSERT_EQ(holiday.size(), 1u);
  EXPECT_EQ(holiday[0].record.firstCluster.get(), 20u);
  EXPECT_EQ(holiday[0].record.parent.get(), 10u);

  // Every file, those in cluster 21 included, once and under cluster 20;
  // none again as a stray entry or as folder data of cluster 21.
  for (int i = 0; i < 12; ++i) {
    const std::u16string name = u"photo from the beach " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u".jpg";
    const auto photo = named(found, name);
    ASSERT_EQ(photo.size(), 1u) << i;
    EXPECT_EQ(photo[0].record.parent.get(), 20u);
    EXPECT_EQ(photo[0].record.firstCluster.get(), static_cast<std::uint32_t>(100 + i));
    EXPECT_EQ(photo[0].record.size.get(), 5000u);
  }
  EXPECT_EQ(found.size(), 14u);
  EXPECT_EQ(scanned.lostCount.load(), 14u);
  for (std::uint32_t cluster : {10u, 20u, 21u}) {
    EXPECT_NE(allocMapGet(volume().allocationMap, cluster) & clusterUsed, 0) << cluster;
  }
}

TEST_F(FatInspectorTest, TheSameOrphanMetAgainIsNotAddedAgain) {
  writeQuickFormattedTree(fat);
  ASSERT_TRUE(fat.mount());
  FatFreeSpaceInspector first(volume(), scanned.results(), test::noContentChecks());
  inspect(first, 2, 60);
  const std::uint64_t records = scanEntryCount(scanned.lists.entryList);

  // Met again by the same scan, and by a new scan over the same lists (a
  // continued session), whose index is built from the list.
  inspect(first, 2, 60);
  FatFreeSpaceInspector second(volume(), scanned.results(), test::noContentChecks());
  inspect(second, 10, 1);
  inspect(second, 20, 2);
  EXPECT_EQ(scanEntryCount(scanned.lists.entryList), records);
  EXPECT_EQ(scanned.lostCount.load(), records);
}

TEST_F(FatInspectorTest, AnAbortedScanTakesNothingMore) {
  writeQuickFormattedTree(fat);
  ASSERT_TRUE(fat.mount());
  FatFreeSpaceInspector inspector(volume(), scanned.results(), test::noContentChecks());
  scanned.stop = true;
  inspect(inspector, 2, 60);
  EXPECT_EQ(scanEntryCount(scanned.lists.entryList), 0u);
}

TEST_F(FatInspectorTest, AFolderWhoseParentListsItTakesItsLongName) {
  FolderBytes root;
  root.addNamed(u"Kept Documents", shortSlot("KEPTDO~1   ", 0x10, 30, 0));
  fat.writeRoot(root.bytes());
  fat.chain(30, 1);
  FolderBytes kept = folderStart(30, 0);
  kept.addNamed(u"Removed Letters", shortSlot("REMOVE~1   ", 0x10, 40, 0), /*deleted=*/true);
  fat.writeCluster(30, kept.bytes());
  FolderBytes removed = folderStart(40, 30);
  removed.add(shortSlot("LETTER  TXT", 0x20, 41, 700));
  fat.writeCluster(40, removed.bytes());
  ASSERT_TRUE(fat.mount());

  FatFreeSpaceInspector inspector(volume(), scanned.results(), test::noContentChecks());
  ASSERT_TRUE(inspector.isFree(40));
  ASSERT_FALSE(inspector.isFree(30));
  inspect(inspector, 40, 1);

  const std::vector<Found> found = entryList(scanned);
  const auto letters = named(found, u"Removed Letters");
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].record.parent.get(), 30u);
  EXPECT_EQ(letters[0].record.firstCluster.get(), 40u);
  EXPECT_EQ(letters[0].record.deleted, 0);
  const auto letter = named(found, u"LETTER.TXT");
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_EQ(letter[0].record.parent.get(), 40u);
}

TEST_F(FatInspectorTest, FolderDataWithoutDotEntriesGivesTheEntriesThatAreNotInUse) {
  fat.chain(60, 1);
  FolderBytes rest;
  rest.addNamed(u"old spreadsheet.xls", shortSlot("OLDSPR~1XLS", 0x20, 55, 3000), /*deleted=*/true);
  rest.add(shortSlot("INUSE   TXT", 0x20, 60, 100));  // its cluster is in use: an existing file
  rest.add(shortSlot("LOSTDATADAT", 0x20, 56, 100));  // its cluster is free
  fat.writeCluster(50, rest.bytes());
  ASSERT_TRUE(fat.mount());

  FatFreeSpaceInspector inspector(volume(), scanned.results(), test::noContentChecks());
  inspect(inspector, 50, 1);
  const std::vector<Found> found = entryList(scanned);
  // A live entry in a free folder lost its clusters to whatever uses them
  // now: it is kept as a duplicate to discard.
  ASSERT_EQ(named(found, u"INUSE.TXT").size(), 1u);
  EXPECT_EQ(named(found, u"INUSE.TXT")[0].record.status, entryStatusDuplicateFind);
  ASSERT_EQ(named(found, u"LOSTDATA.DAT").size(), 1u);
  EXPECT_EQ(named(found, u"LOSTDATA.DAT")[0].record.parent.get(), 50u);
  EXPECT_EQ(named(found, u"old spreadsheet.xls").size(), 1u);
  EXPECT_EQ(found.size(), 3u);
  EXPECT_NE(allocMapGet(volume().allocationMap, 50) & clusterUsed, 0);
}

// Data that begins like a folder's, without "." and "..", has only its
// slots to vouch for it: an entry no file system writes is left out, the
// real ones beside it are kept.
TEST_F(FatInspectorTest, FolderDataWithoutDotEntriesKeepsOnlyEntriesAFileSystemWrites) {
  FolderBytes data;
  data.addNamed(u"\x01\x1b\x07\x12\x03", dated(shortSlot("QXNOISE BIN", 0x20, 900, 3000)));
  data.addNamed(u"holiday 2024.jpg", dated(shortSlot("HOLIDA~1JPG", 0x20, 910, 5000)));
  fat.writeCluster(50, data.bytes());
  ASSERT_TRUE(fat.mount());

  FatFreeSpaceInspector inspector(volume(), scanned.results(), test::noContentChecks());
  inspect(inspector, 50, 1);
  const std::vector<Found> found = entryList(scanned);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, u"holiday 2024.jpg");
}

TEST_F(FatInspectorTest, AStrayEntryInTheLastClusterOfARunIsReadIntoTheExtraSector) {
  // The last cluster begins with the tail of a long name whose start was
  // overwritten (no folder data to list), then an entry of three long-name
  // slots from 96 bytes before the run's end: its 8.3 slot lies in the
  // sector read behind the run.
  Slot shortName = dated(shortSlot("AREMNA~1TXT", 0x20, 77, 1234));
  ASSERT_EQ(longNameSlots(u"a remnant with a long name.txt", shortName).size(), 3u);
  Slot tailOfName = longNameSlots(u"the overwritten start of a name", shortName).back();
  ASSERT_EQ(tailOfName[0], 0x01);
  FolderBytes clusters;
  while (clusters.bytes().size() < SyntheticFat16::sectorBytes - 96) clusters.add(tailOfName);
  clusters.add(longNameSlots(u"a remnant with a long name.txt", shortName)).add(shortName);
  fat.writeCluster(70, clusters.bytes());
  ASSERT_TRUE(fat.mount());

  FatFreeSpaceInspector inspector(volume(), scanned.results(), test::noContentChecks());
  EXPECT_EQ(inspector.extraSectors(), 1u);
  inspect(inspector, 66, 5);  // clusters 66..70; 71 is the extra sector
  const std::vector<Found> found = entryList(scanned);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, u"a remnant with a long name.txt");
  EXPECT_EQ(found[0].record.parent.get(), noKnownParentFolder);
  EXPECT_EQ(found[0].record.firstCluster.get(), 77u);
  EXPECT_EQ(found[0].record.size.get(), 1234u);
}

// Data of pictures and archives passes the slot checks now and then; a
// stray entry is kept only when a file system could have written it.
TEST(FatRemnantTest, AStrayEntryIsKeptOnlyWithANameSizeAndClusterAFileSystemWrites) {
  constexpr std::uint32_t used = 5000;  // clusters 1000..5999 in use
  struct Case {
    const char* what;
    std::u16string longName;  // empty: an 8.3 slot alone
    std::uint8_t attribute;
    std::uint32_t cluster;
    std::uint32_t size;
    bool damaged;
    bool kept;
  };
  const std::uint32_t freeBytes = (20000 - used) * SyntheticFat16::sectorBytes;  // more than the free clusters hold
  const Case cases[] = {
      {"a real remnant", u"holiday 2024.txt", 0x20, 7000, 1234, false, true},
      {"an empty file owns no cluster", u"empty.txt", 0x20, 0, 0, false, true},
      {"a folder", u"Old letters", 0x10, 7001, 0, false, true},
      {"control units in a folder's name", u"\x01\x02\x1bw\x07", 0x10, 7000, 0, false, false},
      {"control units in a file's name", u"\x0e\x7f\x1d.txt", 0x20, 7000, 1234, false, false},
      {"a character Windows keeps out of names", u"what?", 0x10, 7000, 0, false, false},
      {"more than the volume holds", u"huge.txt", 0x20, 7000, 0xF0000000u, false, false},
      {"more than the free clusters hold", u"big.txt", 0x20, 7000, freeBytes, false, false},
      {"the same on a damaged volume, whose free count says nothing", u"big.txt", 0x20, 7000, freeBytes, true, true},
      {"a first cluster past the volume", u"far.txt", 0x20, 30000, 100, false, false},
      {"data without a first cluster", u"nowhere.txt", 0x20, 0, 100, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetDiskState();
    SyntheticFat16 volumeWithStray;
    volumeWithStray.chain(1000, used);
    const std::string extension = c.attribute == 0x10 ? "   " : "TXT";
    const Slot shortName = dated(shortSlot("STRAY~1 " + extension, c.attribute, c.cluster, c.size));
    // A slot no folder starts with: the cluster is no folder's data, and
    // the entry after it is a stray one.
    FolderBytes stray;
    stray.add(shortSlot("ODD     TXT", 0x40, 5, 10));
    if (c.longName.empty()) {
      stray.add(shortName);
    } else {
      stray.addNamed(c.longName, shortName);
    }
    volumeWithStray.writeCluster(8000, stray.bytes());
    ASSERT_TRUE(volumeWithStray.mount());
    MountedVolume& volume = testDisk().volume;
    currentDriveSettings(volume).damaged = c.damaged ? 1 : 0;
    FoundLists scanned;
    FatFreeSpaceInspector inspector(volume, scanned.results(), test::noContentChecks());
    inspectClusters(inspector, volume, 8000, 2);
    EXPECT_EQ(scanEntryCount(scanned.lists.entryList), c.kept ? 1u : 0u);
  }
  resetDiskState();
}

TEST_F(FatInspectorTest, RunsAndTotals) {
  ASSERT_TRUE(fat.mount());
  FatFreeSpaceInspector inspector(volume(), scanned.results(), test::noContentChecks());
  test::UnwatchedMapping unwatched;
  EXPECT_EQ(inspector.largestRun(), 2048u);  // 1 MiB of 512-byte clusters
  EXPECT_EQ(inspector.prepare(unwatched), volume().freeClusterCount);
  EXPECT_FALSE(inspector.isFree(volume().lastCluster + 1));
  currentDriveSettings(volume()).damaged = 1;
  EXPECT_EQ(inspector.prepare(unwatched), volume().volumeSectors);
  EXPECT_TRUE(inspector.isFree(2));
}

TEST(LostFatFolderNames, NineDigitsOfTheCluster) {
  EXPECT_EQ(lostFolderName(7), u"#000000007");
  EXPECT_EQ(lostFolderName(123456789), u"#123456789");
  EXPECT_EQ(lostFolderName(4000000000u), u"#4000000000");
}

TEST(FolderSlotTest, LeadingSlotsThatLookLikeFolderEntries) {
  const Slot file = shortSlot("FILE    TXT", 0x20, 5, 10);
  Slot longName = file;
  longName[0] = 0x42;
  longName[11] = 0x0F;
  longName[26] = longName[27] = 0;
  Slot middleOfName = longName;
  middleOfName[0] = 0x02;
  const Slot tooFar = shortSlot("FAR     TXT", 0x20, 1001, 10);
  const Slot oddAttribute = shortSlot("ODD     TXT", 0x40, 5, 10);
  const Slot label = shortSlot("MY DISK    ", 0x08, 0, 0);
  const Slot dot = shortSlot(".          ", 0x10, 9, 0);
  const Slot empty{};
  struct Case {
    const char* what;
    std::vector<Slot> slots;
    std::size_t accepted;
  };
  const Case cases[] = {
      {"plain entries up to an empty slot", {file, file, empty, file}, 2},
      {"the last slot of a long name", {longName, file}, 2},
      {"a long name's later slot stops", {middleOfName, file}, 0},
      {"a cluster past the volume stops", {file, tooFar, file}, 1},
      {"attributes above 0x3F stop", {oddAttribute}, 0},
      {"labels and dot entries pass", {dot, label, file}, 3},
  };
  for (const Case& c : cases) {
    FolderBytes bytes;
    for (const Slot& slot : c.slots) bytes.add(slot);
    EXPECT_EQ(countLeadingFolderSlots(bytes.bytes(), 1000), c.accepted) << c.what;
  }
}

}  // namespace
}  // namespace orvicel::test
