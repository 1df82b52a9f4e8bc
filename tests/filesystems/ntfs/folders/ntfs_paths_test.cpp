// Paths of NTFS folders built and resolved by record numbers.
#include <gtest/gtest.h>

#include "filesystems/ntfs/folders/ntfs_paths.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"

namespace orvicel::test {
namespace {

// Copies a listed entry and sets its list offset, the form in which a listing hands entries to
// path building.
ScanEntry listed(NtfsTestLists& lists, std::uint32_t index) {
  ScanEntry copy = lists.entry(index);
  setNtfsSourceOffset(copy, ntfsListOffset(index));
  return copy;
}

// Indexes: A 0, B 1, Orphan 2 (unknown parent 77), Below 3; L1 4 and L2 5 name each other as
// parents.
TEST(NtfsPaths, APathLeadsUpToTheRootOrIntoLostFiles) {
  NtfsTestLists lists;
  const auto a = lists.add({.record = 40, .name = u"A", .folder = true});
  const auto b = lists.add({.record = 41, .parent = 40, .name = u"B", .folder = true});
  const auto orphan = lists.add({.record = 50, .parent = 77, .name = u"Orphan", .folder = true});
  const auto below = lists.add({.record = 51, .parent = 50, .name = u"Below", .folder = true});
  const auto loopA = lists.add({.record = 60, .parent = 61, .name = u"L1", .folder = true});
  lists.add({.record = 61, .parent = 60, .name = u"L2", .folder = true});

  const NtfsFolderPath path = ntfsBuildEntryPath(lists.folders, listed(lists, b), u"C:\\");
  EXPECT_EQ(path.path, u"C:\\A\\B\\");
  // The chain starts at the root folder's reference and names each folder below it, in path order.
  EXPECT_EQ(path.chain, (std::vector<NtfsFolderRef>{ntfsRootFolderRef, ntfsListOffset(a), ntfsListOffset(b)}));

  const NtfsFolderPath lost = ntfsBuildEntryPath(lists.folders, listed(lists, below), u"C:\\");
  EXPECT_EQ(lost.path, u"C:\\Lost files\\Orphan\\Below\\");
  EXPECT_EQ(lost.chain,
            (std::vector<NtfsFolderRef>{ntfsLostFilesFolderRef, ntfsListOffset(orphan), ntfsListOffset(below)}))
      << "the chain names every folder the path does";

  EXPECT_EQ(ntfsBuildEntryPath(lists.folders, listed(lists, loopA), u"C:\\").chain.front(), ntfsLostFilesFolderRef)
      << "a loop of parents ends in Lost files";
}

TEST(NtfsPaths, ATypedPathIsFollowedAsFarAsItsFoldersExist) {
  NtfsTestLists lists;
  const auto a = lists.add({.record = 40, .name = u"Alpha", .folder = true});
  lists.add({.record = 42, .parent = 40, .name = u"file.txt"});
  const auto b = lists.add({.record = 41, .parent = 40, .name = u"Beta", .folder = true});
  // The drive and the names match regardless of case. gamma does not exist, so the walk stops at
  // Beta, and the path keeps the typed spelling up to there.
  const auto found = ntfsResolvePath(lists.folders, u"C:\\", u"c:\\ALPHA\\beta\\gamma");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->folder, ntfsListOffset(b));
  EXPECT_EQ(found->path, u"C:\\ALPHA\\beta\\");
  // A resolved chain starts at Alpha, with no root reference, unlike one built by
  // ntfsBuildEntryPath.
  EXPECT_EQ(found->chain, (std::vector<NtfsFolderRef>{ntfsListOffset(a), ntfsListOffset(b)}));
  EXPECT_EQ(ntfsResolvePath(lists.folders, u"C:\\", u"C:\\Alpha\\file.txt")->folder, ntfsListOffset(a)) << "files are no folders";
  // A path on another drive does not match the root given, so nothing is resolved.
  EXPECT_FALSE(ntfsResolvePath(lists.folders, u"C:\\", u"D:\\Alpha"));
}

}  // namespace
}  // namespace orvicel::test
