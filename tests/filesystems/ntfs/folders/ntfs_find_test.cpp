// Listing NTFS folders from the EntryList: the root, ordinary folders and
// their ".." records, the special folders, and the index kept current as
// the list grows.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"

namespace orvicel::test {
namespace {

// An entry with only its record and parent set, never added to a list; it lets a folder be opened
// by number.
ScanEntry folderNumbered(std::uint64_t record, std::uint64_t parent = ntfsRootRecord) {
  ScanEntry folder;
  folder.mftRecord.set(record);
  setNtfsParentRecord(folder, parent);
  return folder;
}

// Everything one listing yields: `first` as ntfsFindFirst returned it, then each following record
// with the name the handle reported for it.
struct Listing {
  ScanEntry first;
  std::vector<std::u16string> names;  // of the records after the first
  std::vector<ScanEntry> records;
  std::uint32_t count = 0;
  std::uint32_t childCount = 0;
  bool opened = false;
};

// Opens the folder, then calls ntfsFindNext until it returns anything but found, then closes the
// handle. A folder that fails to open yields opened false and nothing else.
Listing listWith(NtfsFolderIndex& folders, const ScanEntry& folder, std::int32_t flags, std::u16string_view mask,
                 bool countChildren) {
  Listing result;
  std::uint32_t index = 0;
  auto handle = ntfsFindFirst(folders, folder, result.first, index, result.count, flags, mask, countChildren);
  result.opened = handle != nullptr;
  if (!handle) return result;
  result.childCount = handle->childCount;
  // The root has no ".." record, so its first record is a child and is kept with the rest. For any
  // other folder, the first record stays only in `first`.
  if (folder.mftRecord.get() == ntfsRootRecord) {
    result.names.emplace_back(handle->currentName);
    result.records.push_back(result.first);
  }
  ScanEntry next;
  while (ntfsFindNext(*handle, next, index) == FindNext::found) {
    result.names.emplace_back(handle->currentName);
    result.records.push_back(next);
  }
  ntfsCloseDir(std::move(handle));
  return result;
}

class NtfsFindTest : public ::testing::Test {
 protected:
  // List indexes: Documents 0, a.txt 1, root.txt 2, $MFT 3, Reports 4, q3.csv 5, b.jpg 6. Entries
  // without a parent take NtfsEntrySpec's default of 5.
  void SetUp() override {
    docs = lists.add({.record = 40, .name = u"Documents", .folder = true});
    lists.add({.record = 41, .parent = 40, .name = u"a.txt"});
    lists.add({.record = 42, .name = u"root.txt"});
    lists.add({.record = 0, .name = u"$MFT"});
    lists.add({.record = 43, .parent = 40, .name = u"Reports", .folder = true});
    lists.add({.record = 44, .parent = 43, .name = u"q3.csv", .status = 50});
    lists.add({.record = 45, .parent = 40, .name = u"b.jpg"});
  }

  // Lists a folder of the test's exploration.
  Listing list(const ScanEntry& folder, std::int32_t flags = noDisplayFilter, std::u16string_view mask = {},
               bool countChildren = false) {
    return listWith(lists.folders, folder, flags, mask, countChildren);
  }

  NtfsTestLists lists;
  std::uint32_t docs = 0;
};

TEST_F(NtfsFindTest, TheRootListsItsChildrenWithoutADotDotRecord) {
  const Listing root = list(folderNumbered(ntfsRootRecord));
  ASSERT_TRUE(root.opened);
  EXPECT_EQ(root.names, (std::vector<std::u16string>{u"Documents", u"root.txt", u"$MFT"}));
  EXPECT_EQ(root.count, 3u);
  // root.txt sits at list index 2.
  EXPECT_EQ(ntfsSourceOffset(root.records[1]), 2 * scanEntrySize) << "copies carry their list offset";
  EXPECT_EQ(root.records[1].borrowedName, 1);
}

TEST_F(NtfsFindTest, AFolderStartsWithItsDotDotRecord) {
  const Listing documents = list(lists.entry(docs));
  ASSERT_TRUE(documents.opened);
  EXPECT_EQ(documents.first.kind, entryKindDotRecord);
  EXPECT_EQ(documents.first.parentIsRoot, 1) << "Documents lies in the root";
  EXPECT_EQ(documents.first.mftRecord.get(), ntfsRootRecord);
  EXPECT_EQ(ntfsSourceOffset(documents.first), ntfsRootFolderRef);
  EXPECT_EQ(documents.names, (std::vector<std::u16string>{u"a.txt", u"Reports", u"b.jpg"}));

  const Listing reports = list(documents.records[1]);
  EXPECT_EQ(reports.first.parentIsRoot, 0);
  EXPECT_EQ(reports.first.mftRecord.get(), 40u);
  // docs is 0, so the dot record of Reports carries Documents' own list offset.
  EXPECT_EQ(ntfsSourceOffset(reports.first), docs * scanEntrySize) << "the parent's own record leads up";
  EXPECT_EQ(ntfsParentPair(reports.first), ntfsRootRecord);
  EXPECT_EQ(reports.names, std::vector<std::u16string>{u"q3.csv"});
}

TEST_F(NtfsFindTest, AFolderWhoseParentIsUnknownLeadsToLostFiles) {
  const Listing orphan = list(folderNumbered(99, 77));
  ASSERT_TRUE(orphan.opened) << "an ordinary folder always opens";
  EXPECT_EQ(ntfsParentPair(orphan.first), ntfsLostFilesRecord);
  EXPECT_TRUE(orphan.names.empty());
}

TEST_F(NtfsFindTest, TheDisplayFilterHidesMetafilesAndMasksFiles) {
  constexpr std::int32_t shown = displayFilter::existing | displayFilter::deleted | displayFilter::files |
                                 displayFilter::folders | displayFilter::overwritten;
  // Without ntfsMetafiles, the $MFT entry (record 0) is left out.
  EXPECT_EQ(list(folderNumbered(ntfsRootRecord), shown).names, (std::vector<std::u16string>{u"Documents", u"root.txt"}));
  EXPECT_EQ(list(folderNumbered(ntfsRootRecord), shown | displayFilter::ntfsMetafiles).names.size(), 3u);
  const Listing masked = list(lists.entry(docs), shown | displayFilter::nameMask, u"*.jpg");
  // The mask drops a.txt but keeps the folder Reports.
  EXPECT_EQ(masked.names, (std::vector<std::u16string>{u"Reports", u"b.jpg"})) << "folders are never masked";
}

TEST_F(NtfsFindTest, RecordsAppendedLaterAreListedAtTheNextOpening) {
  EXPECT_EQ(list(lists.entry(docs)).names.size(), 3u);
  lists.add({.record = 46, .parent = 40, .name = u"late.txt"});
  // An entry appended after the previous listing shows up at the next opening.
  EXPECT_EQ(list(lists.entry(docs)).names.back(), u"late.txt");
}

TEST_F(NtfsFindTest, AListFilledAfreshIsIndexedAfresh) {
  EXPECT_EQ(list(lists.entry(docs)).names.size(), 3u);
  {
    const std::lock_guard walk(lists.lists.resultsWalkLock);
    // The lists are recreated with resultsWalkLock held.
    ASSERT_EQ(recreateSessionLists(lists.lists), 1);
  }
  // As many records as before, so a count alone cannot tell the lists apart.
  const std::uint32_t other = lists.add({.record = 40, .name = u"Other", .folder = true});
  lists.add({.record = 50, .parent = 40, .name = u"fresh.txt"});
  for (std::uint64_t record = 51; record < 56; ++record) lists.add({.record = record, .parent = 50, .name = u"deeper"});
  // Other takes index 0, the index Documents had, and the 7 entries match the old count. Only an
  // index rebuilt for the new list can list fresh.txt here.
  EXPECT_EQ(list(lists.entry(other)).names, std::vector<std::u16string>{u"fresh.txt"});
}

TEST_F(NtfsFindTest, AFolderThatNamesItselfAsParentDoesNotHoldItself) {
  lists.add({.record = 60, .parent = 60, .name = u"loop", .folder = true});
  // Record 60 names itself as its parent, yet its listing holds nothing.
  EXPECT_TRUE(list(folderNumbered(60, 60)).names.empty());
}

TEST_F(NtfsFindTest, ChildCountingCountsTheChildrenAndStillReachesTheLastRecord) {
  const Listing root = list(folderNumbered(ntfsRootRecord), noDisplayFilter, {}, true);
  EXPECT_EQ(root.childCount, 3u);
  // Counting children does not use up the walk: the last name is still reached.
  EXPECT_EQ(root.names.back(), u"$MFT");
  EXPECT_EQ(list(lists.entry(docs), noDisplayFilter, {}, true).childCount, 3u);
}

TEST_F(NtfsFindTest, LostFilesListsTheWholeEntryListAfterItsDotRecord) {
  const Listing lost = list(folderNumbered(ntfsLostFilesRecord));
  ASSERT_TRUE(lost.opened);
  EXPECT_EQ(lost.first.kind, entryKindDotRecord);
  EXPECT_EQ(lost.first.mftRecord.get(), ntfsRootRecord);
  // count is the dot record plus the 7 entries; the dot record is not in names.
  EXPECT_EQ(lost.count, 8u);
  EXPECT_EQ(lost.names.size(), 7u);
  // records[6] is the seventh entry, b.jpg, at list index 6.
  EXPECT_EQ(ntfsSourceOffset(lost.records[6]), 6 * scanEntrySize);
}

TEST_F(NtfsFindTest, RebuildOnAnEmptyRebuildListHoldsOnlyItsDotRecord) {
  const Listing rebuild = list(folderNumbered(ntfsRebuildRecord));
  ASSERT_TRUE(rebuild.opened);
  EXPECT_EQ(rebuild.count, 1u);
  EXPECT_TRUE(rebuild.names.empty());
}

TEST_F(NtfsFindTest, RawItemsComeWithTheirRawListOffset) {
  lists.addRaw(u"FILE1.jpg");
  lists.addRaw(u"FILE2.png");
  const Listing raw = list(folderNumbered(ntfsRawFilesRecord));
  EXPECT_EQ(raw.names, (std::vector<std::u16string>{u"FILE1.jpg", u"FILE2.png"}));
  // Raw items carry offsets into the RawList, where FILE2.png is at index 1.
  EXPECT_EQ(ntfsSourceOffset(raw.records[1]), scanEntrySize);
  const Listing png = list(folderNumbered(ntfsRawFilesOfExtensionRecord), noDisplayFilter, u"*.png");
  EXPECT_EQ(png.names, std::vector<std::u16string>{u"FILE2.png"}) << "the extension folder is narrowed by its mask";
}

}  // namespace
}  // namespace orvicel::test
