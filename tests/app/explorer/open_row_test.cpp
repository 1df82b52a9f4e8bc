/*
 * Tests openRow, which turns an opened row and the OpenContext of where the explorer stands into
 * an OpenDecision. The decision is to do nothing, recover a file, list a folder, select a tree
 * item, or refuse a folder that is too deep or broken. Most cases use the small FAT listing from
 * fatFolderListing with a current path and chain. They compare the next path, the chain and the
 * folder to list. Later tests cover NTFS records, virtual folders, search hits placed by foundIn,
 * and growsWhileScanning.
 */
#include "app/explorer/open_row.h"

#include <gtest/gtest.h>

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

// The root's cluster, which every context here takes as its root reference.
constexpr std::uint32_t rootCluster = 2;
// The chain element that stands for Lost files in the FAT and exFAT cases.
constexpr std::uint32_t lostFilesId = 0x33333333;

// A folder record whose first cluster is the reference it is listed by.
ScanEntry folderRow(std::uint32_t reference, std::uint8_t kind = entryKindNormal) {
  ScanEntry record;
  record.attribute = attributeFolder;
  record.kind = kind;
  record.firstCluster.set(reference);
  return record;
}

OpenContext contextAt(std::u16string path, std::vector<std::uint32_t> chain) {
  OpenContext context;
  context.current = {ExplorerPath::fromText(path), FolderChain::fromReferences(chain)};
  context.rootPath = ExplorerPath::root(u'X');
  context.rootReference = rootCluster;
  return context;
}

std::shared_ptr<const Listing> fatFolderListing() {
  ListingBuilder builder(fatFileSystem());
  // Row 0 is the parent row from FAT's rules, kept first by setFixedCount(1). Rows 1 to 3 are a
  // folder, a file (an empty record, so it has no folder attribute) and an overwritten folder.
  builder.append(fatRules().parentRow(rootCluster, std::nullopt), u"..");
  builder.append(folderRow(20), u"Reports");
  builder.append(ScanEntry{}, u"file.txt");
  builder.append(folderRow(30, entryKindOverwritten), u"Broken");
  builder.setFixedCount(1);
  return builder.finish();
}

struct OpenCase {
  const char* title;
  std::u16string path;
  std::vector<std::uint32_t> chain;
  // The index of the opened row; -1 stands for no row.
  std::int64_t row;
  OpenAction action;
  std::u16string nextPath;
  std::vector<std::uint32_t> nextChain;
  // The reference expected to be listed; checked only for the list action.
  std::uint32_t listed = 0;
  // The tree item expected; checked only for selectTreeItem.
  TreeItem item = TreeItem::root;
};

TEST(OpenRow, FatFoldersFilesAndTheRowsLeadingUp) {
  const auto listing = fatFolderListing();
  // Opening ".." one level under the root selects the root's tree item instead of listing it. From
  // deeper, it lists the element before the last in the chain. An overwritten folder is listed as
  // brokenFolderReference, while its own cluster 30 joins the chain.
  const OpenCase cases[] = {
      {"no_row", u"X:\\Docs\\", {2, 10}, -1, OpenAction::nothing, u"", {}},
      {"a_file_is_recovered", u"X:\\Docs\\", {2, 10}, 2, OpenAction::recover, u"", {}},
      {"into_a_folder", u"X:\\Docs\\", {2, 10}, 1, OpenAction::list, u"X:\\Docs\\Reports\\", {2, 10, 20}, 20},
      {"into_an_overwritten_folder", u"X:\\Docs\\", {2, 10}, 3, OpenAction::list, u"X:\\Docs\\Broken\\", {2, 10, 30},
       brokenFolderReference},
      {"up_to_the_root", u"X:\\Docs\\", {2, 10}, 0, OpenAction::selectTreeItem, u"X:\\", {2}, 0, TreeItem::root},
      {"up_one_level", u"X:\\Docs\\Reports\\", {2, 10, 20}, 0, OpenAction::list, u"X:\\Docs\\", {2, 10}, 10},
      {"up_from_a_broken_folder", u"X:\\Docs\\Broken\\", {2, 10, 30}, 0, OpenAction::list, u"X:\\Docs\\", {2, 10}, 10},
      {"up_into_lost_files", u"X:\\Lost files\\Old\\", {2, lostFilesId, 40}, 0, OpenAction::selectTreeItem,
       u"X:\\Lost files\\", {2, lostFilesId}, 0, TreeItem::lostFiles},
  };
  for (const OpenCase& c : cases) {
    const OpenDecision decision = openRow(*listing, c.row, contextAt(c.path, c.chain));
    EXPECT_EQ(decision.action, c.action) << c.title;
    // Other actions carry no location, so nothing further is compared.
    if (c.action != OpenAction::list && c.action != OpenAction::selectTreeItem) continue;
    EXPECT_EQ(decision.location.path.text(), c.nextPath) << c.title;
    EXPECT_EQ(decision.location.chain, FolderChain::fromReferences(c.nextChain)) << c.title;
    if (c.action == OpenAction::list) {
      EXPECT_EQ(decision.folder.reference, c.listed) << c.title;
    } else {
      EXPECT_EQ(decision.treeItem, c.item) << c.title;
    }
  }
}

TEST(OpenRow, NothingOpensWhileAListingRunsButAFileIsStillRecovered) {
  const auto listing = fatFolderListing();
  OpenContext context = contextAt(u"X:\\Docs\\", {2, 10});
  // While a listing runs, the folder row and the parent row do nothing, but the file row still
  // recovers.
  context.listingRunning = true;
  EXPECT_EQ(openRow(*listing, 1, context).action, OpenAction::nothing);
  EXPECT_EQ(openRow(*listing, 0, context).action, OpenAction::nothing);
  EXPECT_EQ(openRow(*listing, 2, context).action, OpenAction::recover);
}

TEST(OpenRow, AFolderTooDeepForTheChainOrThePathIsRefused) {
  const auto listing = fatFolderListing();
  // A chain already at capacity has no room for the folder.
  const std::vector<std::uint32_t> fullChain(folderChainCapacity, 10);
  EXPECT_EQ(openRow(*listing, 1, contextAt(u"X:\\Docs\\", fullChain)).action, OpenAction::tooDeep);
  // 3 + 505 + 1 = 509 characters; adding "Reports\" (8 characters) would give 517, past 511.
  const std::u16string longPath = u"X:\\" + std::u16string(505, u'p') + u"\\";
  EXPECT_EQ(openRow(*listing, 1, contextAt(longPath, {2, 10})).action, OpenAction::tooDeep);
}

TEST(OpenRow, VirtualRowsAndLinksShowTheirTreeItems) {
  // On each file system the virtual rows open to their tree items. The chain holds the root and
  // one element for the virtual folder.
  for (const FileSystem* fileSystem : {&fatFileSystem(), &exfatFileSystem(), &ntfsFileSystem()}) {
    const ListingRules& rules = fileSystem->listingRules();
    ListingBuilder builder(*fileSystem);
    builder.append(virtualFolderRow(VirtualFolder::lostFiles, rules), u"Lost files");
    builder.append(virtualFolderRow(VirtualFolder::rebuild, rules), u"Rebuild");
    builder.append(virtualFolderRow(VirtualFolder::rawFiles, rules), u"RAW files");
    // A fourth row is added only where the rules give a link row, and it opens to Rebuild as well.
    if (const auto link = rules.folderLinkRow(VirtualFolderId::rebuild)) builder.append(*link, u"Rebuild");
    const auto listing = builder.finish();
    const OpenContext context = contextAt(u"X:\\", {rootCluster});
    const TreeItem expected[] = {TreeItem::lostFiles, TreeItem::rebuild, TreeItem::rawFiles, TreeItem::rebuild};
    for (std::size_t row = 0; row < listing->size(); ++row) {
      const OpenDecision decision = openRow(*listing, static_cast<std::int64_t>(row), context);
      EXPECT_EQ(decision.action, OpenAction::selectTreeItem) << row;
      EXPECT_EQ(decision.treeItem, expected[row]) << row;
      // The path is the root plus the row's name and a backslash.
      EXPECT_EQ(decision.location.path.text(), u"X:\\" + std::u16string(listing->name(row)) + u"\\");
      EXPECT_EQ(decision.location.chain.size(), 2u);
    }
  }
}

TEST(OpenRow, NtfsFoldersAreListedByTheirRecords) {
  ListingBuilder builder(ntfsFileSystem());
  // The parent row carries the parent's reference, 68 * 3, and its MFT record, 40, which the
  // upward move reads back.
  ScanEntry up = ntfsRules().parentRow(68 * 3, 40);
  builder.append(up, u"..");
  ScanEntry folder = folderRow(68 * 9);
  folder.mftRecord.set(77);
  builder.append(folder, u"Photos");
  const auto listing = builder.finish();
  const OpenContext context = contextAt(u"X:\\A\\B\\", {0xFFFFFFFFu, 68 * 3, 68 * 5});
  // Entering lists the folder by its first cluster and passes its whole record on, so MFT record
  // 77 arrives with it.
  const OpenDecision into = openRow(*listing, 1, context);
  ASSERT_EQ(into.action, OpenAction::list);
  EXPECT_EQ(into.folder.reference, 68u * 9);
  ASSERT_TRUE(into.folder.record);
  EXPECT_EQ(into.folder.record->mftRecord.get(), 77u);
  const OpenDecision back = openRow(*listing, 0, context);
  ASSERT_EQ(back.action, OpenAction::list);
  EXPECT_EQ(back.location.path.text(), u"X:\\A\\");
  ASSERT_TRUE(back.folder.record);
  EXPECT_EQ(back.folder.record->mftRecord.get(), 40u);
}

struct FoundCase {
  const char* title;
  const FileSystem* fileSystem;
  FolderPlace foundIn;
  std::u16string nextPath;
  std::vector<std::uint32_t> nextChain;
};

// A folder among a search's hits is entered from where it lies, whatever
// folder the list showed before the search.
TEST(OpenRow, AFoundFolderIsEnteredFromWhereItLiesNotFromTheFolderShownBefore) {
  // The root and Lost files elements as they appear in the NTFS chains below.
  constexpr std::uint32_t ntfsRoot = 0xFFFFFFFFu;
  constexpr std::uint32_t ntfsLostFiles = 0xFFFFFFFEu;
  const FoundCase cases[] = {
      {"in_the_root", &fatFileSystem(), {}, u"X:\\Photos\\", {rootCluster, 60}},
      {"nested", &fatFileSystem(), {std::nullopt, {{10, u"Docs"}, {20, u"Reports"}}},
       u"X:\\Docs\\Reports\\Photos\\", {rootCluster, 10, 20, 60}},
      {"in_lost_files", &fatFileSystem(), {VirtualFolderId::lostFiles, {}}, u"X:\\Lost files\\Photos\\",
       {rootCluster, lostFilesId, 60}},
      {"below_a_lost_folder", &exfatFileSystem(), {VirtualFolderId::lostFiles, {{40, u"Old"}}},
       u"X:\\Lost files\\Old\\Photos\\", {rootCluster, lostFilesId, 40, 60}},
      {"ntfs_entry_list", &ntfsFileSystem(), {std::nullopt, {{68 * 3, u"A"}}}, u"X:\\A\\Photos\\",
       {ntfsRoot, 68 * 3, 60}},
      {"ntfs_parents_lost", &ntfsFileSystem(), {VirtualFolderId::lostFiles, {}}, u"X:\\Lost files\\Photos\\",
       {ntfsRoot, ntfsLostFiles, 60}},
  };
  for (const FoundCase& c : cases) {
    ListingBuilder builder(*c.fileSystem);
    builder.append(folderRow(60), u"Photos");
    const auto hits = builder.finish();
    // Each case's expected chain starts with its root, so the context's root is taken from there.
    const std::uint32_t root = c.nextChain.front();
    OpenContext context = contextAt(u"X:\\Elsewhere\\", {root, 99});
    context.rootReference = root;
    context.foundIn = c.foundIn;
    const OpenDecision decision = openRow(*hits, 0, context);
    ASSERT_EQ(decision.action, OpenAction::list) << c.title;
    EXPECT_EQ(decision.location.path.text(), c.nextPath) << c.title;
    EXPECT_EQ(decision.location.chain, FolderChain::fromReferences(c.nextChain)) << c.title;
    EXPECT_EQ(decision.folder.reference, 60u) << c.title;
    // In these cases only FAT lists the folder without a record.
    EXPECT_EQ(decision.folder.record.has_value(), c.fileSystem != &fatFileSystem()) << c.title;
  }
}

TEST(OpenRow, AFoundFolderDeeperThanTheChainHoldsIsRefused) {
  const auto hits = fatFolderListing();
  OpenContext context = contextAt(u"X:\\", {rootCluster});
  // The root, these folders and the hit itself: one more than the chain holds.
  context.foundIn = FolderPlace{std::nullopt, std::vector<PlacedFolder>(folderChainCapacity - 1, {10, u"d"})};
  EXPECT_EQ(openRow(*hits, 1, context).action, OpenAction::tooDeep);
  // Removing one placed folder leaves exactly the capacity: root, placed folders and the hit.
  context.foundIn->folders.pop_back();
  EXPECT_EQ(openRow(*hits, 1, context).action, OpenAction::list) << "one less fits";
  EXPECT_EQ(openRow(*hits, 2, context).action, OpenAction::recover) << "a file is recovered wherever it lies";
}

// Among the hits an overwritten folder has no parent listing to show it in
// as the broken folder: the user is told instead, and nothing is listed.
TEST(OpenRow, AnOverwrittenFolderAmongTheHitsIsRefusedNotListed) {
  const auto hits = fatFolderListing();
  OpenContext context = contextAt(u"X:\\Elsewhere\\", {rootCluster, 99});
  context.foundIn = FolderPlace{std::nullopt, {{10, u"Docs"}}};
  // Row 3 is the overwritten folder.
  EXPECT_EQ(openRow(*hits, 3, context).action, OpenAction::brokenHit);
  EXPECT_EQ(openRow(*hits, 1, context).action, OpenAction::list) << "a readable folder hit still opens";
  context.foundIn.reset();
  // With no foundIn, the same row is opened from its parent listing.
  EXPECT_EQ(openRow(*hits, 3, context).action, OpenAction::list) << "from its parent it lists as the broken folder";
}

TEST(ScanFilledFolders, AreLostFilesAndRawFilesOnEveryFileSystem) {
  // On each rule set, Lost files and RAW files grow while a scan runs. Rebuild, the per-extension
  // RAW folder and an ordinary cluster do not.
  for (const ListingRules* rules : {&fatRules(), &exfatRules(), &ntfsRules()}) {
    const auto grows = [rules](VirtualFolderId folder) {
      return growsWhileScanning(rules->virtualFolderReference(folder), *rules);
    };
    EXPECT_TRUE(grows(VirtualFolderId::lostFiles));
    EXPECT_TRUE(grows(VirtualFolderId::rawFiles));
    EXPECT_FALSE(grows(VirtualFolderId::rebuild));
    EXPECT_FALSE(grows(VirtualFolderId::rawFilesOfExtension));
    EXPECT_FALSE(growsWhileScanning(rootCluster, *rules));
  }
}

}  // namespace
}  // namespace orvicel::test
