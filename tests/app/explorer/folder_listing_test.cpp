/*
 * Runs the explorer's listFolder over mounted FAT32, FAT16, exFAT and NTFS fixture images, and
 * over NTFS lists built in memory. The tests cover root listings that open with three virtual
 * folders, subfolders led by a '..' row, name masks, sort order, progress, cancellation, expand
 * buttons, star ratings, broken folders and NTFS links back to Lost files or Rebuild. The
 * parameterised tests mount a fresh ExploredImage in SetUp and compare the listings with each
 * fixture's truth rows.
 */
#include "app/explorer/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "app/explorer/cell_texts.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_enumeration.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "platform/utf.h"
#include "tests/app/explorer/explored_image.h"
#include "tests/app/explorer/listing_rows.h"
#include "tests/filesystems/ntfs/folders/ntfs_test_lists.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/no_content_checks.h"
#include "tests/support/truth_rows.h"

namespace orvicel::test {
namespace {

// This flag is never set, so these listings run to the end; all tests share it.
const std::atomic<bool> notCancelled{false};

// Lists the root as the explorer first opens it; the percents recorded by the progress sink are
// dropped.
ListingOutcome listRoot(ExploredImage& image) {
  RecordedProgress progress;
  return listFolder(image.explored(), rootRequest(image), notCancelled, progress);
}

// Searches every row, fixed ones included, and returns the first match, or nullopt when no row has
// that name.
std::optional<std::size_t> rowNamed(const Listing& listing, std::u16string_view name) {
  for (std::size_t row = 0; row < listing.size(); ++row) {
    if (listing.name(row) == name) return row;
  }
  return std::nullopt;
}

// A folder of the root listing, listed as the explorer opens it.
ListingOutcome listSubfolder(ExploredImage& image, const Listing& root, std::u16string_view name,
                             std::u16string path) {
  // value() throws when the name is missing, which fails the test instead of reading a wrong row.
  const std::size_t row = rowNamed(root, name).value();
  const ScanEntry& record = root.record(row);
  // The chain is the root and then the subfolder, which lets the listing lead back up one level.
  FolderChain chain = FolderChain::rootOnly(rootFolderReference(image.volume()));
  chain.push(rowFolderReference(record));
  RecordedProgress progress;
  // The request carries both the folder reference and the row's record, as when a row is opened.
  return listFolder(image.explored(), requestFor({rowFolderReference(record), record}, chain, std::move(path)),
                    notCancelled, progress);
}

class FolderListingTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // Each test mounts its own image, so no exploration state carries over from one test to the
    // next.
    image_ = std::make_unique<ExploredImage>(GetParam());
    ASSERT_TRUE(image_->mounted());
  }
  // These are the rules of the file system bound to the mounted volume; they build the expected
  // virtual rows and ratings.
  const ListingRules& rules() const { return fileSystemOf(image_->volume()).listingRules(); }

  std::unique_ptr<ExploredImage> image_;
};

TEST_P(FolderListingTest, ARootOpensWithTheThreeVirtualFoldersThenItsEntriesSorted) {
  const ListingOutcome outcome = listRoot(*image_);
  ASSERT_FALSE(outcome.outOfMemory);
  EXPECT_TRUE(outcome.root);
  const Listing& listing = *outcome.listing;
  ASSERT_GE(listing.size(), 3u);
  EXPECT_EQ(listing.fixedCount(), 3u);
  const std::u16string virtualNames[] = {u"Lost files", u"Rebuild", u"RAW files"};
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(listing.name(row), virtualNames[row]);
    EXPECT_EQ(listing.record(row).kind, entryKindVirtualRow);
    const ScanEntry expected = virtualFolderRow(virtualFoldersInListOrder[row], rules());
    // The whole record is compared byte by byte, so every field of the virtual row must match.
    EXPECT_EQ(std::memcmp(&listing.record(row), &expected, scanEntrySize), 0);
  }
  // Every live entry of the root is there, once, with no "." or "..".
  std::set<std::u16string> names;
  for (std::size_t row = 3; row < listing.size(); ++row) {
    EXPECT_TRUE(names.insert(std::u16string(listing.name(row))).second) << platform::utf16ToUtf8(listing.name(row));
    EXPECT_NE(listing.name(row), u"..");
    EXPECT_NE(listing.name(row), u".");
    EXPECT_EQ(listing.record(row).attribute & attributeVolumeLabel, 0) << platform::utf16ToUtf8(listing.name(row));
  }
  for (const TruthRow& row : truthRows(GetParam())) {
    // A single slash marks a path that sits directly in the root.
    const bool inRoot = std::count(row.path.begin(), row.path.end(), '/') == 1;
    // The MFT pass keeps no record of an empty file.
    const bool recorded = image_->volume().fsKind != FsKind::ntfs || row.folder || row.size != 0;
    if (inRoot && !row.deleted && recorded) {
      // substr(1) drops the leading slash to give the name as it is listed.
      EXPECT_TRUE(names.contains(platform::utf8ToUtf16(row.path.substr(1)))) << row.path;
    }
  }
  // Sorted by name past the fixed rows.
  const auto sorted = sortedListing(listing, SortColumn::name, SortState::ascending);
  // Sorting the listing again by name, ascending, must leave its order unchanged.
  EXPECT_EQ(namesOf(*sorted), namesOf(listing));
}

TEST_P(FolderListingTest, AFolderOpensWithItsOwnRowLeadingUp) {
  const auto root = listRoot(*image_).listing;
  const ListingOutcome outcome = listSubfolder(*image_, *root, u"Documents", u"X:\\Documents\\");
  EXPECT_FALSE(outcome.root);
  const Listing& listing = *outcome.listing;
  ASSERT_GE(listing.size(), 3u);
  // A folder has one fixed row, its '..', in place of the root's three virtual rows.
  EXPECT_EQ(listing.fixedCount(), 1u);
  EXPECT_EQ(listing.name(0), u"..");
  EXPECT_EQ(listing.record(0).kind, entryKindDotRecord);
  EXPECT_NE(listing.record(0).attribute & attributeFolder, 0);
  // The '..' row points at the root, because Documents sits directly in it.
  EXPECT_EQ(rowFolderReference(listing.record(0)), rootFolderReference(image_->volume()));
  EXPECT_TRUE(rowNamed(listing, u"Reports"));
  EXPECT_TRUE(rowNamed(listing, u"A long file name that is well beyond eight-dot-three.txt"));
  // Exactly one '..' row appears, so a dot entry read from disk is not added a second time.
  EXPECT_EQ(std::count_if(listing.rows().begin(), listing.rows().end(),
                          [](const ListingRow& row) { return row.record.kind == entryKindDotRecord; }),
            1);
}

TEST_P(FolderListingTest, TheRequestedOrderAndTheNameMaskApply) {
  ListingRequest request = rootRequest(*image_);
  // With nameMask set, files must match *.txt; the other flags keep existing, deleted and
  // overwritten entries, both files and folders.
  request.filter.flags = displayFilter::nameMask | displayFilter::existing | displayFilter::deleted |
                         displayFilter::files | displayFilter::folders | displayFilter::overwritten |
                         displayFilter::likelyOverwritten;
  request.filter.mask = u"*.txt";
  request.sortColumn = SortColumn::size;
  request.sortState = SortState::descending;
  RecordedProgress progress;
  const ListingOutcome outcome = listFolder(image_->explored(), request, notCancelled, progress);
  const Listing& listing = *outcome.listing;
  // README.TXT matches *.txt, so the mask ignores case.
  ASSERT_TRUE(rowNamed(listing, u"README.TXT"));
  EXPECT_FALSE(rowNamed(listing, u"one-byte.bin"));
  EXPECT_TRUE(rowNamed(listing, u"Documents"));  // folders are not masked
  // Starting one past the first entry compares each entry with the one before it, leaving the
  // fixed rows out.
  for (std::size_t row = listing.fixedCount() + 1; row < listing.size(); ++row) {
    EXPECT_GE(listing.record(row - 1).size.get(), listing.record(row).size.get());
  }
  ASSERT_FALSE(progress.percents.empty());
  // Progress never goes back down.
  EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
}

TEST_P(FolderListingTest, ACancelledListingKeepsWhatItRead) {
  // The listing is cancelled before it starts.
  const std::atomic<bool> cancelled{true};
  ListingRequest request = rootRequest(*image_);
  RecordedProgress progress;
  const ListingOutcome outcome = listFolder(image_->explored(), request, cancelled, progress);
  EXPECT_TRUE(outcome.cancelled);
  // Only the three virtual rows remain; no entry of the root was read.
  EXPECT_EQ(outcome.listing->size(), 3u);
}

// The tree's expand buttons: a folder with a folder in it, one with files
// only.
TEST_P(FolderListingTest, ExpandButtonsGoToFoldersThatHoldFolders) {
  const ListingOutcome root = listRoot(*image_);
  // folderHasSubfolders is called with the exploration's results-walk lock held.
  const std::lock_guard walking(image_->exploration().lists.resultsWalkLock);
  EXPECT_TRUE(folderHasSubfolders(image_->explored(), rootRequest(*image_).folder));
  // Documents holds the folder Reports, while Media holds files only.
  for (const auto& [name, expected] : {std::pair{u"Documents", true}, std::pair{u"Media", false}}) {
    const ScanEntry& record = root.listing->record(rowNamed(*root.listing, name).value());
    EXPECT_EQ(folderHasSubfolders(image_->explored(), {rowFolderReference(record), record}), expected)
        << (expected ? "Documents" : "Media");
  }
}

// The stars follow the status alike for every file system: an intact file
// of the root is rated whole, never left without stars while a deleted
// file beside it shows full ones.
TEST_P(FolderListingTest, IntactFilesOfTheRootGetFullStars) {
  const ListingOutcome outcome = listRoot(*image_);
  const Listing& listing = *outcome.listing;
  std::size_t rated = 0;
  for (const TruthRow& row : truthRows(GetParam())) {
    const bool inRoot = std::count(row.path.begin(), row.path.end(), '/') == 1;
    // Deleted files, folders, empty files and anything below the root are skipped.
    if (!inRoot || row.deleted || row.folder || row.size == 0) continue;
    const std::optional<std::size_t> at = rowNamed(listing, platform::utf8ToUtf16(row.path.substr(1)));
    ASSERT_TRUE(at) << row.path;
    EXPECT_EQ(ratingStarIndex(listing.record(*at), rules()), 10)  // rated 100 of 100
        << row.path << " status " << int{listing.record(*at).status};
    ++rated;
  }
  // At least one file must have been checked, so an empty truth table cannot pass.
  EXPECT_GT(rated, 0u);
}

// Each TEST_P runs once for each fixture image name.
INSTANTIATE_TEST_SUITE_P(FileSystems, FolderListingTest, ::testing::Values("fat32", "fat16", "exfat", "ntfs"));

TEST(FolderListing, ABrokenFolderListsOneRowBackToItsParent) {
  ExploredImage image("fat32");
  ASSERT_TRUE(image.mounted());
  struct Case {
    std::vector<std::uint32_t> chain;
    std::uint32_t parent;
  };
  const std::uint32_t root = rootFolderReference(image.volume());
  // A chain that ends in the broken folder leads back to the entry before it, 40. A chain of only
  // the root, or an empty chain, leads back to the root.
  const Case cases[] = {{{root, 40, brokenFolderReference}, 40}, {{root}, root}, {{}, root}};
  for (const Case& c : cases) {
    ListingRequest request =
        requestFor({brokenFolderReference, std::nullopt}, FolderChain::fromReferences(c.chain), u"X:\\a\\");
    RecordedProgress progress;
    const ListingOutcome outcome = listFolder(image.explored(), request, notCancelled, progress);
    const Listing& listing = *outcome.listing;
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing.name(0), u"..");
    EXPECT_EQ(rowFolderReference(listing.record(0)), c.parent);
    // A folder, so that opening it goes up instead of starting a recovery.
    EXPECT_NE(listing.record(0).attribute & attributeFolder, 0);
    // The history keeps the broken folder's own reference, not its parent's.
    EXPECT_EQ(outcome.historyReference, brokenFolderReference);
    EXPECT_FALSE(outcome.root);
  }
}

TEST(FolderListing, ListFoldersOfFatOpenWithARowBackToTheRoot) {
  ExploredImage image("fat32");
  ASSERT_TRUE(image.mounted());
  const auto root = listRoot(image).listing;
  // On FAT the Lost files virtual folder opens with a '..' row that leads to the root reference.
  const ListingOutcome outcome = listSubfolder(image, *root, u"Lost files", u"X:\\Lost files\\");
  ASSERT_GE(outcome.listing->size(), 1u);
  EXPECT_EQ(outcome.listing->name(0), u"..");
  EXPECT_EQ(rowFolderReference(outcome.listing->record(0)), rootFolderReference(image.volume()));
}

TEST(FolderListing, NtfsFoldersDirectlyInLostFilesOrRebuildLeadBackToThem) {
  ExploredImage image("ntfs");
  ASSERT_TRUE(image.mounted());
  const auto root = listRoot(image).listing;
  struct Case {
    std::u16string path;
    std::u16string firstName;
    std::uint8_t kind;
    std::uint64_t record;
  };
  // The path decides the first row. Under Lost files or Rebuild it is a link named after that
  // folder and holding its record, and at the root it is '..' with the root record. The lowercase
  // "rebuild" still leads to Rebuild.
  const Case cases[] = {
      {u"X:\\Lost files\\Documents\\", u"Lost files", entryKindFolderLink, ntfsLostFilesRecord},
      {u"X:\\rebuild\\Documents\\", u"Rebuild", entryKindFolderLink, ntfsRebuildRecord},
      {u"X:\\Documents\\", u"..", entryKindDotRecord, ntfsRootRecord},
  };
  for (const Case& c : cases) {
    const ListingOutcome outcome = listSubfolder(image, *root, u"Documents", c.path);
    const Listing& listing = *outcome.listing;
    ASSERT_GE(listing.size(), 1u);
    EXPECT_EQ(listing.name(0), c.firstName);
    EXPECT_EQ(listing.record(0).kind, c.kind);
    EXPECT_EQ(listing.record(0).mftRecord.get(), c.record);
  }
}

TEST(FolderListing, EntriesTheScanAppendsShowInTheNextListingNotInTheOneShown) {
  NtfsTestLists lists;
  // Record 100 names parent 77 and is listed in Lost files.
  lists.add({.record = 100, .parent = 77, .name = u"found first.doc", .status = 50});
  MountedVolume volume;
  volume.fsKind = FsKind::ntfs;
  test::bindFileSystemOfKind(volume);
  const ExploredVolume explored{volume, lists.exploration, noContentChecks()};
  ListingRequest request =
      requestFor({ntfsLostFilesFolderRef, std::nullopt}, FolderChain::rootOnly(ntfsRootFolderRef), u"X:\\Lost files\\");
  // Unsorted keeps the rows in the order the lists hold them, which is the order the entries were
  // added.
  request.sortState = SortState::unsorted;
  RecordedProgress progress;
  // shown is the listing the explorer would display; it must not change when the lists grow.
  const auto shown = listFolder(explored, request, notCancelled, progress).listing;
  ASSERT_EQ(namesOf(*shown), (std::vector<std::u16string>{u"..", u"found first.doc"}));
  lists.add({.record = 101, .parent = 78, .name = u"found later.doc", .status = 50});
  const auto refreshed = listFolder(explored, request, notCancelled, progress).listing;
  EXPECT_EQ(namesOf(*refreshed), (std::vector<std::u16string>{u"..", u"found first.doc", u"found later.doc"}));
  // The earlier listing is unchanged, because each listing keeps its own rows.
  EXPECT_EQ(namesOf(*shown), (std::vector<std::u16string>{u"..", u"found first.doc"}));
  // The '..' row of Lost files leads to the NTFS root reference.
  EXPECT_EQ(rowFolderReference(shown->record(0)), ntfsRootFolderRef);
}

}  // namespace
}  // namespace orvicel::test
