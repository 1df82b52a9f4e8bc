// exFAT folders listed through find-first / find-next on a small volume
// whose folders are built byte by byte: the records and where they lie,
// damaged entry sets, the ".." record and where its parent comes from, the
// modes, masks on handles open at once, contiguous folders, the virtual
// folders, and the paths built back from folder records.
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/exfat/exfat_paths.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/dyn_list.h"
#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/virtual_folder.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/support/no_content_checks.h"

namespace orvicel::test {
namespace {

// Folder clusters fixed by `SetUp`. The file clusters 20–23 are marked used there too.
constexpr std::uint32_t rootCluster = 5;
constexpr std::uint32_t subCluster = 6;
constexpr std::uint32_t deepCluster = 7;

struct Listed {
  ScanEntry record;
  // Copied from the handle at each step, since the handle's current name changes on the next
  // find-next.
  std::u16string name;
};

struct Listing {
  bool opened = false;
  std::vector<Listed> records;
  // The position handed to find-first and find-next. After the root listing it stands at the end
  // of the last set, 352.
  std::uint32_t index = 0;
};

// The list folders list `lists`, the result lists of an exploration.
Listing listFolder(const ExfatFolderRef& folder, ExfatListMode mode = exfatModeFullChecks,
                   std::int32_t flags = noDisplayFilter, std::u16string_view mask = {}, ResultLists* lists = nullptr) {
  Listing listing;
  ScanEntry record;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  // `size` and `arrayBytes` are filled by the call but not checked here. A null handle means the
  // folder could not be opened.
  auto handle = exfatFindFirst(testDisk().volume, noContentChecks(), lists, folder, record, mode, listing.index, size, arrayBytes, flags, mask);
  listing.opened = handle != nullptr;
  if (!handle) return listing;
  // A do-while because find-first has already filled the first record. The loop stops on any
  // result other than `found`.
  do {
    listing.records.push_back({record, std::u16string(handle->currentLongName())});
  } while (exfatFindNext(*handle, record, mode, listing.index) == FindNext::found);
  // Hands the handle back so the listing releases it.
  exfatCloseDir(std::move(handle));
  return listing;
}

std::vector<std::u16string> names(const Listing& listing) {
  std::vector<std::u16string> out;
  for (const Listed& listed : listing.records) out.push_back(listed.name);
  return out;
}

const Listed& named(const Listing& listing, std::u16string_view name) {
  for (const Listed& listed : listing.records) {
    if (listed.name == name) return listed;
  }
  // Throws so a missing name fails the test instead of reading a wrong record.
  throw std::runtime_error("not listed");
}

// The root at cluster 5 holds the label and bitmap entries, the folder
// "Sub" (cluster 6) and two files; Sub holds "Deep" (cluster 7) and a file;
// Deep holds one file.
class ExfatFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    volume.volume().rootCluster = rootCluster;
    FolderBytes root;
    // The two 0x83 and 0x81 slots take 64 bytes, so the first set starts at offset 64.
    root.slot(0x83).slot(0x81);
    root.set({.name = u"Sub", .attributes = 0x10, .firstCluster = subCluster, .size = 1024});
    root.set({.name = u"a.txt", .firstCluster = 20});
    root.set({.name = u"b.bin", .firstCluster = 21});
    writeFolder(rootCluster, root);
    FolderBytes sub;
    sub.set({.name = u"Deep", .attributes = 0x10, .firstCluster = deepCluster, .size = 1024});
    sub.set({.name = u"c.txt", .firstCluster = 22});
    writeFolder(subCluster, sub);
    FolderBytes deep;
    deep.set({.name = u"d.bin", .firstCluster = 23});
    writeFolder(deepCluster, deep);
    for (std::uint32_t cluster = 20; cluster <= 23; ++cluster) useCluster(cluster);
  }

  // Ends the cluster's chain in the FAT (by default) and marks it used in the bitmap.
  void useCluster(std::uint32_t cluster, std::uint32_t fat = exfatEndOfChain) {
    volume.setFat(cluster, fat);
    volume.markUsed(cluster);
  }

  void writeFolder(std::uint32_t cluster, FolderBytes& folder) {
    volume.writeCluster(cluster, folder.bytes());
    useCluster(cluster);
  }

  // An id alone, with no parent known.
  ExfatFolderRef rootFolder() const { return exfatFolderById(rootCluster); }

  TestVolume volume;
};

TEST_F(ExfatFindTest, TheRootListsItsEntrySetsWithWhereTheyLie) {
  const Listing root = listFolder(rootFolder());
  ASSERT_TRUE(root.opened);
  EXPECT_EQ(names(root), (std::vector<std::u16string>{u"Sub", u"a.txt", u"b.bin"}));
  // Each of these sets has one name entry, so each is 96 bytes: 64, 64+96, 64+192. The index ends
  // at 256+96 = 352.
  const std::uint32_t offsets[] = {64, 160, 256};  // after the label and bitmap entries, 96 bytes a set
  for (std::size_t i = 0; i < root.records.size(); ++i) {
    const ScanEntry& record = root.records[i].record;
    EXPECT_EQ(record.slotOffset.get(), offsets[i]);
    EXPECT_EQ(record.folderId.get(), rootCluster);
    EXPECT_EQ(record.parent.get(), rootCluster);
    EXPECT_EQ(record.borrowedName, 0);
  }
  EXPECT_EQ(root.index, 352u);  // every byte up to the end of the last set
}

TEST_F(ExfatFindTest, ADamagedEntrySetEndsOnlyItself) {
  FolderBytes root;
  // SecondaryCount 1 and 19 are damaged values, as in the entry-set tests. Each costs only its own
  // set.
  root.set({.name = u"broken first", .secondaryCount = 1});
  root.set({.name = u"kept 1"});
  root.set({.name = u"broken middle", .secondaryCount = 19});
  root.set({.name = u"kept 2"});
  writeFolder(rootCluster, root);
  EXPECT_EQ(names(listFolder(rootFolder())), (std::vector<std::u16string>{u"kept 1", u"kept 2"}));
}

TEST_F(ExfatFindTest, AFolderOpensWithADotDotRecordToTheFolderThatListedIt) {
  const ScanEntry sub = named(listFolder(rootFolder()), u"Sub").record;
  EXPECT_EQ(sub.parent.get(), rootCluster);
  // Files only: the ".." record shows all the same, and comes first.
  constexpr std::int32_t filesOnly = displayFilter::existing | displayFilter::files;
  // `exfatFolderOf` takes the parent from the record, since the record was listed in the root. The
  // ".." record keeps the folder attribute and comes through a files-only filter.
  const Listing inSub = listFolder(exfatFolderOf(sub), exfatModeFullChecks, filesOnly);
  ASSERT_EQ(names(inSub), (std::vector<std::u16string>{u"..", u"c.txt"}));
  const ScanEntry& dotDot = inSub.records[0].record;
  EXPECT_EQ(dotDot.kind, entryKindDotRecord);
  EXPECT_EQ(dotDot.attribute, attributeFolder);
  EXPECT_EQ(dotDot.firstCluster.get(), rootCluster);
  EXPECT_EQ(dotDot.folderId.get(), subCluster);

  const ScanEntry deep = named(listFolder(exfatFolderOf(sub)), u"Deep").record;
  const Listing inDeep = listFolder(exfatFolderOf(deep));
  ASSERT_EQ(names(inDeep), (std::vector<std::u16string>{u"..", u"d.bin"}));
  EXPECT_EQ(inDeep.records[0].record.firstCluster.get(), subCluster);
}

TEST_F(ExfatFindTest, OnlyARecordListedInItsParentNamesThatParent) {
  ScanEntry sub = named(listFolder(rootFolder()), u"Sub").record;
  EXPECT_EQ(exfatFolderOf(sub).parent, rootCluster);
  // A record whose folder id is the lost-files folder no longer names a parent, so its listing has
  // no "..".
  sub.folderId.set(static_cast<std::uint32_t>(VirtualFolderId::lostFiles));  // a copy from a result list
  EXPECT_EQ(exfatFolderOf(sub).parent, std::nullopt);
  EXPECT_EQ(names(listFolder(exfatFolderOf(sub))), (std::vector<std::u16string>{u"Deep", u"c.txt"}));
}

// On a volume of some 300 million clusters a folder's cluster may equal a
// Rebuild id; opened from its record it is still the folder on disk.
TEST_F(ExfatFindTest, AFolderFromARecordIsOnDiskWhateverItsClusterNumber) {
  constexpr std::uint32_t cluster = 0x11000000 + subCluster;
  // Raises the last cluster so this cluster number counts as inside the volume.
  volume.volume().lastCluster = cluster + 1;
  ScanEntry record;
  record.firstCluster.set(cluster);
  record.attribute = attributeFolder;
  ScanEntry out;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  const auto byId = exfatFindFirst(testDisk().volume, noContentChecks(), nullptr, exfatFolderById(cluster), out, exfatModeFullChecks, index, size, arrayBytes, noDisplayFilter, {});
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(out.kind, entryKindDotRecord) << "an id alone names the Rebuild folder";
  out = ScanEntry{};
  const auto onDisk = exfatFindFirst(testDisk().volume, noContentChecks(), nullptr, exfatFolderOf(record), out, exfatModeFullChecks, index, size, arrayBytes, noDisplayFilter, {});
  // `index`, `size` and `arrayBytes` are reused from the by-id call.
  EXPECT_EQ(onDisk, nullptr) << "its clusters lie beyond the test disk: nothing to read";
  EXPECT_NE(out.kind, entryKindDotRecord);
}

TEST_F(ExfatFindTest, ModesDecideWhatComesFirstAndWhatIsListed) {
  struct Case {
    const char* what;
    ExfatFolderRef folder;
    ExfatListMode mode;
    std::vector<std::u16string> expected;
  };
  // Setting `parent` by hand is what lets the listing add a "..".
  ExfatFolderRef sub = exfatFolderById(subCluster);
  sub.parent = rootCluster;
  const Case cases[] = {
      {"scan: the first entry set, no \"..\"", sub, exfatModeScan, {u"Deep", u"c.txt"}},
      {"path walking lists like a listing", sub, exfatModePathWalk, {u"..", u"Deep", u"c.txt"}},
      {"folders only", sub, exfatModeFoldersOnly, {u"..", u"Deep"}},
      {"folders only at the root", rootFolder(), exfatModeFoldersOnly, {u"Sub"}},
      {"a parent that is not known gives no \"..\"", exfatFolderById(subCluster), exfatModeFullChecks,
       {u"Deep", u"c.txt"}},
  };
  // Root folders get no ".." even in folders-only mode, and scan mode gives none.
  for (const Case& c : cases) EXPECT_EQ(names(listFolder(c.folder, c.mode)), c.expected) << c.what;
}

TEST_F(ExfatFindTest, TwoHandlesKeepTheirOwnMasks) {
  constexpr std::int32_t flags =
      displayFilter::nameMask | displayFilter::existing | displayFilter::files | displayFilter::folders;
  ScanEntry a;
  ScanEntry b;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  // Both handles share one `index` variable. Each still keeps its own mask and position: "*.BIN"
  // matches "b.bin", and "Sub" passes both masks.
  auto text = exfatFindFirst(testDisk().volume, noContentChecks(), nullptr, rootFolder(), a, exfatModeFullChecks, index, size, arrayBytes, flags, u"*.txt");
  auto binary = exfatFindFirst(testDisk().volume, noContentChecks(), nullptr, rootFolder(), b, exfatModeFullChecks, index, size, arrayBytes, flags, u"*.BIN");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(text->currentLongName(), u"Sub");  // folders are not narrowed by masks
  ASSERT_EQ(exfatFindNext(*text, a, exfatModeFullChecks, index), FindNext::found);
  ASSERT_EQ(exfatFindNext(*binary, b, exfatModeFullChecks, index), FindNext::found);
  EXPECT_EQ(text->currentLongName(), u"a.txt");
  EXPECT_EQ(binary->currentLongName(), u"b.bin");
  EXPECT_EQ(exfatFindNext(*text, a, exfatModeFullChecks, index), FindNext::end);
  EXPECT_EQ(exfatFindNext(*binary, b, exfatModeFullChecks, index), FindNext::end);
  exfatCloseDir(std::move(text));
  exfatCloseDir(std::move(binary));
}

// A folder kept in one piece over two clusters whose FAT entries are
// unused (0): read whole from its record, and from its cluster alone.
TEST_F(ExfatFindTest, AContiguousFolderIsReadWholeEitherWay) {
  constexpr std::uint32_t first = 30;
  FolderBytes big;
  std::vector<std::u16string> expected;
  // Twelve 96-byte sets take 1152 bytes, so the last sets spill into the second cluster.
  for (int i = 0; i < 12; ++i) {  // 12 sets of 3 slots: past the first 1 KiB cluster
    expected.push_back(u"file " + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    big.set({.name = expected.back(), .firstCluster = 0, .size = 0});
  }
  const std::span<const std::byte> bytes = big.bytes();
  volume.writeCluster(first, bytes.first(1024));
  volume.writeCluster(first + 1, bytes.subspan(1024));
  volume.markUsed(first);
  volume.markUsed(first + 1);
  FolderBytes root;
  // NoFatChain with size 2048 tells a reader from the record to take clusters 30 and 31 in one
  // piece. Their FAT entries are never written.
  root.set({.name = u"Big", .attributes = 0x10, .firstCluster = first, .size = 2048, .noFatChain = true});
  writeFolder(rootCluster, root);

  const ScanEntry record = listFolder(rootFolder()).records.at(0).record;
  std::vector<std::u16string> withDotDot = expected;
  withDotDot.insert(withDotDot.begin(), u"..");
  EXPECT_EQ(names(listFolder(exfatFolderOf(record))), withDotDot);
  // By id there is no parent, so there is no "..", yet both clusters are still read.
  EXPECT_EQ(names(listFolder(exfatFolderById(first))), expected);
}

TEST_F(ExfatFindTest, AFolderPathRunsFromTheRootThroughItsParents) {
  const ScanEntry sub = named(listFolder(rootFolder()), u"Sub").record;
  const ScanEntry deep = named(listFolder(exfatFolderOf(sub)), u"Deep").record;
  // The chain lists the folder clusters from the root down to the folder itself.
  const FolderPath path = exfatBuildFolderPath(testDisk().volume, noContentChecks(), deep, u"Deep", u"X:\\");
  EXPECT_EQ(path.path, u"X:\\Sub\\Deep\\");
  EXPECT_EQ(path.chain, (std::vector<std::uint32_t>{rootCluster, subCluster, deepCluster}));
}

TEST_F(ExfatFindTest, TheRootsPathIsTheRootText) {
  ScanEntry root;
  root.firstCluster.set(rootCluster);
  root.attribute = attributeFolder;
  const FolderPath path = exfatBuildFolderPath(testDisk().volume, noContentChecks(), root, u"", u"X:\\");
  EXPECT_EQ(path.path, u"X:\\");
  EXPECT_EQ(path.chain, std::vector<std::uint32_t>{rootCluster});
}

// Cluster 40 holds a folder that no record in the tree points to. Its path goes under the
// lost-files folder, and its chain starts with that folder's id.
TEST_F(ExfatFindTest, AFolderTheTreeDoesNotReachIsALostFolder) {
  constexpr std::uint32_t stray = 40;
  FolderBytes folder;
  folder.set({.name = u"inside.txt", .firstCluster = 0, .size = 0});
  writeFolder(stray, folder);
  ScanEntry record;
  record.firstCluster.set(stray);
  record.attribute = attributeFolder;
  const FolderPath path = exfatBuildFolderPath(testDisk().volume, noContentChecks(), record, u"Stray", u"X:\\");
  EXPECT_EQ(path.path, u"X:\\Lost files\\Stray\\");
  EXPECT_EQ(path.chain, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(VirtualFolderId::lostFiles), stray}));
}

class ExfatListFolderTest : public ExfatFindTest {
 protected:
  void SetUp() override {
    ExfatFindTest::SetUp();
    {
      // Result lists are created and freed under the walk lock, and appended to under the
      // entry-list lock.
      const std::lock_guard walk(lists.resultsWalkLock);
      ASSERT_EQ(createResultLists(lists), 1);
    }
    for (const std::u16string_view name : {u"lost one.txt", u"lost two.txt"}) {
      ScanEntry entry;
      // The name is stored in the lost-names list, and the entry keeps what `add` returned.
      entry.name.set(lists.lostNames.add(name));
      entry.firstCluster.set(40);
      // Both entries sit at the top level of Rebuild, point at cluster 40, and are deleted.
      entry.parent.set(rebuildTopLevelParent);
      entry.attribute = 0x20;
      entry.deleted = 1;
      const std::lock_guard guard(lists.entryListLock);
      dynListAppendBytes(lists.entryList, &entry, scanEntrySize);
    }
  }
  void TearDown() override {
    const std::lock_guard walk(lists.resultsWalkLock);
    freeResultLists(lists);
  }

  Listing listed(const ExfatFolderRef& folder, ExfatListMode mode = exfatModeFullChecks,
                 std::int32_t flags = noDisplayFilter, std::u16string_view mask = {}) {
    return listFolder(folder, mode, flags, mask, &lists);
  }

  ResultLists lists;
};

TEST_F(ExfatListFolderTest, LostFilesListsItsDotRecordThenCopiesOfItsRecords) {
  const Listing lost = listed(exfatFolderById(static_cast<std::uint32_t>(VirtualFolderId::lostFiles)));
  // The dot record, then one copy per lost entry. Every record borrows its name instead of owning
  // it.
  ASSERT_EQ(lost.records.size(), 3u);
  EXPECT_EQ(lost.records[0].record.kind, entryKindDotRecord);
  for (const Listed& listed : lost.records) EXPECT_EQ(listed.record.borrowedName, 1);
  EXPECT_EQ(lost.records[2].record.firstCluster.get(), 40u);
}

TEST_F(ExfatListFolderTest, RebuildAndTheFoldersBelowItListOnlyTheirDotRecord) {
  // Holds the walk lock for both listings of the result lists.
  const std::lock_guard walk(lists.resultsWalkLock);
  // The Rebuild id itself and the id of a folder below it, offset by the sub cluster. Each lists
  // only its dot record, whose folder id is the id listed.
  for (const std::uint32_t id : {0x11000000u, 0x11000000u + subCluster}) {
    const Listing rebuild = listed(exfatFolderById(id));
    ASSERT_EQ(rebuild.records.size(), 1u) << std::hex << id;
    EXPECT_EQ(rebuild.records[0].record.kind, entryKindDotRecord);
    EXPECT_EQ(rebuild.records[0].record.folderId.get(), id);
  }
}

}  // namespace
}  // namespace orvicel::test
