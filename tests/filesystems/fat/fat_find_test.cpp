// Find-first / find-next over a small FAT16 volume on a fake disk: the
// fixed root sized by its entry count, bounded and looping folder chains,
// folders read without a chain, the rule for entries of a freed folder,
// the name mask, and the list folders.
#include "filesystems/fat/fat_find.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_directory_load.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/virtual_folder.h"
#include "tests/disk/fake_device.h"
#include "tests/filesystems/fat/fat_test_slots.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

struct Listed {
  std::u16string name;
  ScanEntry record;
};

// Collects what fatFindFirst and fatFindNext report through their out-parameters, plus every
// record listed.
struct Listing {
  bool opened = false;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  std::uint32_t index = 0;
  std::vector<Listed> records;
};

// The list folders list `lists`, the result lists of an exploration.
Listing listFolder(std::uint32_t folderId, std::int32_t flags = noDisplayFilter, std::u16string_view mask = {},
                   ResultLists* lists = nullptr) {
  Listing listing;
  ScanEntry record;
  // fatFindFirst already fills the first record, so the do-while stores it before asking for the
  // next one, and stops at the first result other than found.
  auto handle = fatFindFirst(testDisk().volume, noContentChecks(), lists, folderId, record, fatModeFullChecks, listing.index, listing.size, listing.arrayBytes, flags, mask);
  // A null handle means the folder could not be opened; opened stays false and no records are
  // kept.
  if (!handle) return listing;
  listing.opened = true;
  do {
    listing.records.push_back({std::u16string(handle->currentLongName()), record});
  } while (fatFindNext(*handle, record, fatModeFullChecks, listing.index) == FindNext::found);
  fatCloseDir(std::move(handle));
  return listing;
}

// Records marked with unusableShortNameCluster are listed but left out here. Duplicate names
// collapse into one.
std::set<std::u16string> namesOf(const Listing& listing) {
  std::set<std::u16string> names;
  for (const Listed& listed : listing.records) {
    if (listed.record.firstCluster.get() != unusableShortNameCluster) names.insert(listed.name);
  }
  return names;
}

class FatFindTest : public ::testing::Test {
 protected:
  void SetUp() override { resetDiskState(); }
  void TearDown() override { resetDiskState(); }
};

// The second constructor argument sets the root's entry count, so size is 1024 * 32 bytes and
// arrayBytes 68 per entry. 600 entries need 19200 bytes, past 16384.
TEST_F(FatFindTest, FixedRootIsAsLargeAsItsEntryCountSays) {
  SyntheticFat16 volume(20000, 1024);
  FolderBytes root;
  for (int i = 0; i < 600; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "F%07dTXT", i);
    root.add(shortSlot(name, 0x20, 0, 0));
  }
  volume.writeRoot(root.bytes());
  ASSERT_TRUE(volume.mount());
  const Listing listing = listFolder(1);
  ASSERT_TRUE(listing.opened);
  EXPECT_EQ(listing.size, 1024u * 32);
  EXPECT_EQ(listing.arrayBytes, 1024 * 68);
  EXPECT_EQ(listing.records.size(), 600u);  // past the first 16 KiB too
}

// A 16-entry root is one 512-byte sector. chain(2, 1) marks cluster 2 as in use so that its data
// sits right after the root. The size stops at 512, and only the root's 16 entries are listed.
TEST_F(FatFindTest, SmallFixedRootStopsWhereTheDataBegins) {
  SyntheticFat16 volume(20000, 16);
  FolderBytes root;
  for (int i = 0; i < 16; ++i) root.add(shortSlot("ROOTFILETXT", 0x20, 0, 0));
  volume.writeRoot(root.bytes());
  // Cluster 2 follows the root directly and looks like more entries.
  FolderBytes data;
  for (int i = 0; i < 16; ++i) data.add(shortSlot("DATAFILETXT", 0x20, 0, 0));
  volume.writeCluster(2, data.bytes());
  volume.chain(2, 1);
  ASSERT_TRUE(volume.mount());
  const Listing listing = listFolder(1);
  EXPECT_EQ(listing.size, 512u);
  EXPECT_EQ(listing.arrayBytes, 16 * 68);
  EXPECT_EQ(namesOf(listing), (std::set<std::u16string>{u"ROOTFILE.TXT"}));
  EXPECT_EQ(listing.records.size(), 16u);
}

// One damaged slot hides at most its own entry: the entries after it stay
// listed, and a long name that cannot be attached leaves its 8.3 entry
// listed under the short name.
struct DamagedSlotCase {
  const char* what;
  // The 30-unit name takes long slots 0..2; slot 3 is the 8.3 entry.
  std::size_t slot;  // of the damaged entry's slots, in disk order
  std::size_t byte;
  std::uint8_t value;
  const char16_t* shownAs;  // the damaged entry's name, or null when it is hidden
  // (slots whose name units are intact keep the long name)
};

class DamagedSlotTest : public FatFindTest, public ::testing::WithParamInterface<DamagedSlotCase> {};

TEST_P(DamagedSlotTest, HidesOnlyItsOwnEntry) {
  const DamagedSlotCase c = GetParam();
  const std::u16string longName = u"a long name of three slots.txt";  // 30 units
  std::vector<Slot> damaged = longNameSlots(longName, shortSlot("ALONGN~1TXT", 0x20, 0, 0));
  damaged.push_back(shortSlot("ALONGN~1TXT", 0x20, 0, 0));
  damaged[c.slot][c.byte] = c.value;
  FolderBytes root;
  // The damaged group sits between intact entries, so the test shows whether the damage spreads to
  // its neighbours.
  root.add(shortSlot("FIRST   TXT", 0x20, 0, 0)).add(damaged).addNamed(u"after the damage.txt", shortSlot("AFTERT~1TXT", 0x20, 0, 0));
  root.add(shortSlot("LAST    TXT", 0x20, 0, 0));
  SyntheticFat16 volume(20000, 16);
  volume.writeRoot(root.bytes());
  ASSERT_TRUE(volume.mount());

  std::set<std::u16string> expected{u"FIRST.TXT", u"after the damage.txt", u"LAST.TXT"};
  if (c.shownAs != nullptr) expected.insert(c.shownAs);
  EXPECT_EQ(namesOf(listFolder(1)), expected);
}

// Byte 2 of slot 3 lies in the 8.3 name. Bytes 26..27 of a long slot are its cluster field and
// byte 13 its checksum. Byte 0 holds the ordinal, with 0x40 marking the last slot. Test names are
// the case indices.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSlotTest,
    ::testing::Values(DamagedSlotCase{"a forbidden character in the 8.3 name", 3, 2, '*', nullptr},
                      DamagedSlotCase{"a stray zero inside the 8.3 name", 3, 2, 0, nullptr},
                      DamagedSlotCase{"cluster bytes set in the first long-name slot", 0, 26, 7, u"ALONGN~1.TXT"},
                      DamagedSlotCase{"cluster bytes set in a middle long-name slot", 1, 27, 7, u"a long name of three slots.txt"},
                      DamagedSlotCase{"an ordinal beyond any name", 0, 0, 0x40 | 30, u"ALONGN~1.TXT"},
                      DamagedSlotCase{"an ordinal out of sequence", 1, 0, 9, u"ALONGN~1.TXT"},
                      DamagedSlotCase{"a long-name checksum that fits no 8.3 name", 2, 13, 0x55, u"ALONGN~1.TXT"}),
    [](const auto& p) { return std::to_string(p.index); });

TEST_F(FatFindTest, FolderChainIsReadNoFurtherThan65536Entries) {
  SyntheticFat16 volume(20000);
  constexpr std::uint32_t clusters = 4200;  // 2.1 MiB of entries
  // folderStart writes the two dot entries, hence the loop from 2. 4200 clusters of 16 slots hold
  // more than 65536 entries.
  FolderBytes folder = folderStart(100, 0);
  for (std::uint32_t i = 2; i < clusters * 16; ++i) folder.add(shortSlot("ENTRY   BIN", 0x20, 0, 1));
  volume.writeCluster(100, folder.bytes());
  // The second argument is the cluster count, as chain(2, 1) and chain(310, 1) show.
  volume.chain(100, clusters);
  ASSERT_TRUE(volume.mount());
  const Listing listing = listFolder(100);
  // The walk stops at the cap: 65536 records, with the index at the cap's byte offset.
  EXPECT_EQ(listing.size, fatMaxFolderBytes);
  EXPECT_EQ(listing.records.size(), 65536u);
  EXPECT_EQ(listing.index, fatMaxFolderBytes);
}

// 100 and 101 point at each other. At most 48 records means the walk ends within three clusters of
// 16 slots.
TEST_F(FatFindTest, FolderChainThatLoopsEnds) {
  SyntheticFat16 volume(20000);
  FolderBytes first = folderStart(100, 0);
  for (int i = 2; i < 16; ++i) first.add(shortSlot("FIRST   BIN", 0x20, 0, 1));
  FolderBytes second;
  for (int i = 0; i < 16; ++i) second.add(shortSlot("SECOND  BIN", 0x20, 0, 1));
  volume.writeCluster(100, first.bytes());
  volume.writeCluster(101, second.bytes());
  volume.setFatEntry(100, 101);
  volume.setFatEntry(101, 100);
  ASSERT_TRUE(volume.mount());
  const Listing listing = listFolder(100);
  ASSERT_TRUE(listing.opened);
  EXPECT_EQ(namesOf(listing), (std::set<std::u16string>{u".", u"..", u"FIRST.BIN", u"SECOND.BIN"}));
  EXPECT_LE(listing.records.size(), 48u);
}

// Cluster 200 has no FAT chain. The 22 slots spill from 200 into 201, and the '*' bytes of 202 do
// not look like slots. The size is therefore two clusters plus 512 bytes of slack.
TEST_F(FatFindTest, FreedFolderIsReadOverTheClustersThatLookLikeFolderData) {
  SyntheticFat16 volume(20000);
  FolderBytes folder = folderStart(200, 0);
  for (int i = 0; i < 20; ++i) folder.add(deletedSlots({shortSlot("XONE    BIN", 0x20, 0, 1)}));
  volume.writeCluster(200, folder.bytes());
  // Cluster 202 holds no folder data (the fake disk's zeros would end it
  // anyway; bytes that are not slots must end the estimate too).
  std::vector<std::uint8_t> noise(512, '*');
  volume.writeCluster(202, noise);
  ASSERT_TRUE(volume.mount());
  const Listing listing = listFolder(200);
  ASSERT_TRUE(listing.opened);
  EXPECT_EQ(listing.records.size(), 22u);
  EXPECT_EQ(listing.size, 2u * 512 + 512);
}

// Folder 300 itself is not chained, but cluster 310 is. The file points into a cluster now in use,
// so it counts as deleted and overwritten. Its slot is the third: offset 2 * 32 = 64.
TEST_F(FatFindTest, LiveEntriesOfAFreedFolderCountAsDeletedAndOverwritten) {
  SyntheticFat16 volume(20000);
  FolderBytes folder = folderStart(300, 0);
  folder.add(shortSlot("STILL   BIN", 0x20, 310, 100));
  volume.writeCluster(300, folder.bytes());
  volume.chain(310, 1);  // the file's cluster is in use by something
  ASSERT_TRUE(volume.mount());
  const Listing listing = listFolder(300);
  ASSERT_EQ(listing.records.size(), 3u);
  const ScanEntry& dot = listing.records[0].record;
  const ScanEntry& dotDot = listing.records[1].record;
  const ScanEntry& file = listing.records[2].record;
  EXPECT_EQ(dot.deleted, 0);  // the first record is taken as it stands
  EXPECT_EQ(dotDot.deleted, 0);
  EXPECT_EQ(file.deleted, 1);
  EXPECT_EQ(file.kind, entryKindOverwritten);
  EXPECT_EQ(file.folderId.get(), 300u);
  EXPECT_EQ(file.parent.get(), 300u);
  EXPECT_EQ(file.slotOffset.get(), 64u);
}

// With nameMask set, *.TXT narrows only the files; the 0x10 folder SUB stays. Without the flag the
// mask is ignored.
TEST_F(FatFindTest, NameMaskNarrowsFilesButNotFolders) {
  SyntheticFat16 volume(20000);
  FolderBytes root;
  root.add(shortSlot("NOTES   TXT", 0x20, 0, 1))
      .add(shortSlot("PHOTO   JPG", 0x20, 0, 1))
      .add(shortSlot("SUB        ", 0x10, 400, 0));
  volume.writeRoot(root.bytes());
  volume.writeCluster(400, folderStart(400, 0).bytes());
  volume.chain(400, 1);
  ASSERT_TRUE(volume.mount());
  constexpr std::int32_t flags = displayFilter::nameMask | displayFilter::existing | displayFilter::deleted |
                                 displayFilter::files | displayFilter::folders;
  EXPECT_EQ(namesOf(listFolder(1, flags, u"*.TXT")), (std::set<std::u16string>{u"NOTES.TXT", u"SUB"}));
  EXPECT_EQ(namesOf(listFolder(1, flags & ~displayFilter::nameMask, u"*.txt")),
            (std::set<std::u16string>{u"NOTES.TXT", u"PHOTO.JPG", u"SUB"}));
}

// A cluster of spaces lacks the dot entries a folder starts with, so find-first refuses it.
TEST_F(FatFindTest, DataThatDoesNotStartLikeAFolderIsNotListed) {
  SyntheticFat16 volume(20000);
  std::vector<std::uint8_t> text(512, ' ');
  volume.writeCluster(500, text);
  volume.chain(500, 1);
  ASSERT_TRUE(volume.mount());
  EXPECT_FALSE(listFolder(500).opened);
}

// The id is 0x11000000 plus the folder's cluster. The records report 600 as their folder.
TEST_F(FatFindTest, RebuildSubfolderIdListsTheFolderAtItsCluster) {
  SyntheticFat16 volume(20000);
  FolderBytes folder = folderStart(600, 0);
  folder.add(shortSlot("LOST    BIN", 0x20, 0, 5));
  volume.writeCluster(600, folder.bytes());
  volume.chain(600, 1);
  ASSERT_TRUE(volume.mount());
  const Listing listing = listFolder(0x11000000 + 600);
  ASSERT_EQ(listing.records.size(), 3u);
  EXPECT_EQ(listing.records[2].name, u"LOST.BIN");
  EXPECT_EQ(listing.records[2].record.folderId.get(), 600u);
}

// The result lists are created and freed while holding resultsWalkLock.
class ListFolderTest : public FatFindTest {
 protected:
  void SetUp() override {
    FatFindTest::SetUp();
    {
      const std::lock_guard walk(lists.resultsWalkLock);
      ASSERT_EQ(createResultLists(lists), 1);
    }
  }
  void TearDown() override {
    {
      const std::lock_guard walk(lists.resultsWalkLock);
      freeResultLists(lists);
    }
    FatFindTest::TearDown();
  }

  // Appends a deleted record under rebuildTopLevelParent with its name added to lostNames. The
  // append holds entryListLock.
  void addLost(std::u16string_view name, std::uint32_t cluster, std::uint8_t attribute = 0x20) {
    ScanEntry entry;
    entry.name.set(lists.lostNames.add(name));
    entry.firstCluster.set(cluster);
    entry.parent.set(rebuildTopLevelParent);
    entry.attribute = attribute;
    entry.deleted = 1;
    const std::lock_guard guard(lists.entryListLock);
    dynListAppendBytes(lists.entryList, &entry, scanEntrySize);
  }

  Listing listed(std::uint32_t folderId, std::int32_t flags = noDisplayFilter, std::u16string_view mask = {}) {
    return listFolder(folderId, flags, mask, &lists);
  }

  ResultLists lists;
};

// For list folders, size counts records, not bytes: here only the dot record, taking 68 array
// bytes.
TEST_F(ListFolderTest, LostFilesOnAnEmptyListGivesOnlyItsDotRecord) {
  const Listing listing = listed(static_cast<std::uint32_t>(VirtualFolderId::lostFiles));
  ASSERT_TRUE(listing.opened);
  ASSERT_EQ(listing.records.size(), 1u);
  EXPECT_EQ(listing.records[0].record.kind, entryKindDotRecord);
  EXPECT_EQ(listing.records[0].record.borrowedName, 1);
  EXPECT_EQ(listing.size, 1u);
  EXPECT_EQ(listing.arrayBytes, 68);
}

TEST_F(ListFolderTest, TheDotRecordBorrowsTheVolumeTextOfTheListsItLists) {
  lists.volumeTextHandle = 77;
  const Listing listing = listed(static_cast<std::uint32_t>(VirtualFolderId::lostFiles));
  ASSERT_FALSE(listing.records.empty());
  // The dot record's name is the lists' volume text handle, borrowed rather than copied.
  EXPECT_EQ(listing.records[0].record.name.get(), 77u);
  EXPECT_EQ(listing.records[0].record.borrowedName, 1);
}

TEST_F(ListFolderTest, LostFilesListsCopiesWithBorrowedNamesThroughTheMask) {
  addLost(u"kept.txt", 10);
  addLost(u"other.jpg", 11);
  constexpr std::int32_t flags = displayFilter::nameMask | displayFilter::deleted | displayFilter::files;
  const Listing listing = listed(static_cast<std::uint32_t>(VirtualFolderId::lostFiles), flags, u"*.txt");
  ASSERT_EQ(listing.records.size(), 2u);
  EXPECT_EQ(listing.records[1].record.firstCluster.get(), 10u);
  EXPECT_EQ(listing.records[1].record.borrowedName, 1);
  // The size counts both lost records plus the dot record, even though the mask passes only
  // kept.txt; the index shows both were read.
  EXPECT_EQ(listing.size, 3u);
  EXPECT_EQ(listing.index, 2u);  // both records were read
}

TEST_F(ListFolderTest, ListGrowingDuringTheListingIsReadWhereItNowLies) {
  {
    const std::lock_guard walk(lists.resultsWalkLock);
    // A 1024-byte list must grow, and move, once the later records are appended.
    ASSERT_NE(dynListInit(lists.entryList, 1024, DynListId::entryList), nullptr);  // grows (and moves) soon
  }
  addLost(u"first.txt", 20);
  addLost(u"second.txt", 21);
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = fatFindFirst(testDisk().volume, noContentChecks(), &lists, static_cast<std::uint32_t>(VirtualFolderId::lostFiles), record, fatModeFullChecks, index, size, arrayBytes,
                             noDisplayFilter, {});
  ASSERT_NE(handle, nullptr);
  const std::uint8_t* before = lists.entryList.data;
  for (std::uint32_t i = 0; i < 200; ++i) addLost(u"later.txt", 1000 + i);
  EXPECT_NE(lists.entryList.data, before);
  std::vector<std::uint32_t> clusters;
  while (fatFindNext(*handle, record, fatModeFullChecks, index) == FindNext::found) clusters.push_back(record.firstCluster.get());
  fatCloseDir(std::move(handle));
  // After the list moved, the open listing still finds its records at their new place, and stops
  // at the two that existed when it was opened.
  EXPECT_EQ(clusters, (std::vector<std::uint32_t>{20, 21}));  // the records there when it was opened
}

TEST_F(ListFolderTest, AFilterPassingFewRecordsStillSeesEveryRecordOfALongList) {
  // Long enough that the listing lets go of the list's lock on the way.
  constexpr std::uint32_t records = 10'000;
  std::vector<std::uint32_t> kept;
  for (std::uint32_t i = 0; i < records; ++i) {
    // i % 2500 == 2499 keeps i = 2499, 4999, 7499 and 9999, so the clusters 2599, 5099, 7599 and
    // 10099 are expected.
    const bool keep = i % 2500 == 2499;
    addLost(keep ? u"kept.txt" : u"other.bin", 100 + i);
    if (keep) kept.push_back(100 + i);
  }
  constexpr std::int32_t flags = displayFilter::nameMask | displayFilter::deleted | displayFilter::files;
  const Listing listing = listed(static_cast<std::uint32_t>(VirtualFolderId::lostFiles), flags, u"*.txt");
  std::vector<std::uint32_t> clusters;
  // Records from 1 on, since record 0 is the dot record.
  for (std::size_t i = 1; i < listing.records.size(); ++i) clusters.push_back(listing.records[i].record.firstCluster.get());
  EXPECT_EQ(clusters, kept);
}

// Even clusters get .jpg, odd ones .png.
std::u16string carvedNameByCluster(const ScanEntry& entry) {
  return u"hit" + std::u16string(entry.firstCluster.get() % 2 == 0 ? u".jpg" : u".png");
}

TEST_F(ListFolderTest, RawFilesListEveryCarvedRecordAndOneExtensionOnlyItsOwn) {
  lists.rawEntryName = carvedNameByCluster;
  for (std::uint32_t cluster = 30; cluster < 36; ++cluster) {
    ScanEntry carved;
    carved.kind = entryKindCarved;
    carved.firstCluster.set(cluster);
    const std::lock_guard guard(lists.rawListLock);
    dynListAppendBytes(lists.rawList, &carved, scanEntrySize);
  }
  struct RawCase {
    VirtualFolderId folder;
    std::int32_t flags;
    std::vector<std::uint32_t> clusters;
  };
  // With no filter, rawFiles lists all six records. The extension folder applies *.jpg either way,
  // keeping the even clusters 30, 32 and 34.
  const RawCase cases[] = {
      {VirtualFolderId::rawFiles, noDisplayFilter, {30, 31, 32, 33, 34, 35}},
      // The extension folder narrows by its mask even when nothing else is filtered.
      {VirtualFolderId::rawFilesOfExtension, noDisplayFilter, {30, 32, 34}},
      {VirtualFolderId::rawFilesOfExtension, displayFilter::nameMask | displayFilter::deleted | displayFilter::existing |
                                                 displayFilter::files,
       {30, 32, 34}},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.folder));
    const Listing listing = listed(static_cast<std::uint32_t>(c.folder), c.flags, u"*.jpg");
    ASSERT_TRUE(listing.opened);
    EXPECT_EQ(listing.records[0].record.kind, entryKindDotRecord);
    std::vector<std::uint32_t> clusters;
    for (std::size_t i = 1; i < listing.records.size(); ++i) {
      clusters.push_back(listing.records[i].record.firstCluster.get());
      EXPECT_EQ(listing.records[i].record.kind, entryKindCarved);
    }
    EXPECT_EQ(clusters, c.clusters);
  }
}

TEST_F(ListFolderTest, RebuildListsTheRecordsWhoseFolderIsLost) {
  addLost(u"orphan.txt", 12);
  // The caller holds resultsWalkLock for the whole listing.
  const std::lock_guard walk(lists.resultsWalkLock);
  // The rebuild folder lists the record whose parent is rebuildTopLevelParent, after the dot
  // record.
  const Listing listing = listed(static_cast<std::uint32_t>(VirtualFolderId::rebuild));
  ASSERT_EQ(listing.records.size(), 2u);
  EXPECT_EQ(listing.records[1].record.firstCluster.get(), 12u);
}

}  // namespace
}  // namespace orvicel::test
