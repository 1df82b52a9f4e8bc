/*
 * Tests ListingSlot, which hands out the current shared listing while another may be swapped in.
 * It also tests SortSettings, which picks the sort shown for ordinary folders, big list folders
 * and search hits while keeping the user's choice. The slot tests check that a held listing
 * survives a replace, and that a reader thread never sees two listings mixed. The sort tests walk
 * through a sequence of shown lists and compare each choice. They also check which folders
 * ListingRules lists unsorted.
 */
#include "app/explorer/listing_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/sort_settings.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

TEST(ListingSlot, AReaderKeepsTheListingItTookWhileANewOneIsSwappedIn) {
  ListingSlot slot;
  // An empty slot gives a null pointer until the first replace.
  EXPECT_EQ(slot.current(), nullptr);
  slot.replace(makeListing({{u"old"}}));
  // held shares ownership, so this listing outlives its place in the slot.
  const auto held = slot.current();
  slot.replace(makeListing({{u"new 1"}, {u"new 2"}}));
  EXPECT_EQ(held->name(0), u"old");
  EXPECT_EQ(slot.current()->size(), 2u);
}

TEST(ListingSlot, ReadersOnOtherThreadsAlwaysSeeAWholeListing) {
  ListingSlot slot;
  slot.replace(makeListing({{u"a"}}));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const auto listing = slot.current();
      // Every listing put in holds rows named by its own size.
      for (std::size_t row = 0; row < listing->size(); ++row) {
        // A name whose length differs from the listing's size means that the size and the row came
        // from different listings.
        if (listing->name(row).size() != listing->size()) ++torn;
      }
    }
  });
  // 299 swaps, growing from 1 to 299 rows, while the reader loops. It is stopped only after the
  // last swap.
  for (std::size_t n = 1; n < 300; ++n) {
    // The brace form sets only the name; size and the other fields keep their defaults.
    std::vector<RowSpec> rows(n, RowSpec{std::u16string(n, u'x')});
    slot.replace(makeListing(rows));
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(SortSettings, BigListFoldersListUnsortedAndTheChoiceComesBack) {
  SortSettings settings;
  const SortChoice bySizeDown{SortColumn::size, SortState::descending};
  settings.choose(bySizeDown);
  struct Step {
    bool bigListFolder;
    SortChoice expected;
  };
  // A big list folder keeps the column but shows it unsorted. A second big folder in a row must
  // not save that unsorted state over the user's choice. So the next ordinary folder brings back
  // size descending.
  const Step steps[] = {
      {false, bySizeDown},
      {true, {SortColumn::size, SortState::unsorted}},
      {true, {SortColumn::size, SortState::unsorted}},  // the choice is saved once
      {false, bySizeDown},
      {false, bySizeDown},
  };
  for (const Step& step : steps) EXPECT_EQ(settings.forFolder(step.bigListFolder), step.expected);
}

// A search shows its hits in the order found; the order the user chose
// for the folders comes back with the next ordinary folder, however many
// searches, clicks on the hits and big list folders came between.
TEST(SortSettings, TheHitsShowUnsortedAndTheFoldersOrderComesBackAfterThem) {
  enum class Shown : std::uint8_t { folder, bigListFolder, search, clickOnName };
  const SortChoice bySizeDown{SortColumn::size, SortState::descending};
  const SortChoice byNameUp{SortColumn::name, SortState::ascending};
  struct Step {
    Shown shown;
    SortChoice expected;
  };
  // A search keeps the current column, unsorted. A click on Name while the hits are shown changes
  // what is shown, yet the next ordinary folder brings back size descending, the folders' choice
  // from before the search.
  const Step steps[] = {
      {Shown::search, {SortColumn::size, SortState::unsorted}},
      {Shown::clickOnName, byNameUp},
      {Shown::search, {SortColumn::name, SortState::unsorted}},
      {Shown::folder, bySizeDown},
      {Shown::bigListFolder, {SortColumn::size, SortState::unsorted}},
      {Shown::search, {SortColumn::size, SortState::unsorted}},
      {Shown::folder, bySizeDown},
  };
  SortSettings settings;
  settings.choose(bySizeDown);
  for (const Step& step : steps) {
    SortChoice now;
    switch (step.shown) {
      case Shown::folder: now = settings.forFolder(false); break;
      case Shown::bigListFolder: now = settings.forFolder(true); break;
      case Shown::search: now = settings.forSearchResults(); break;
      case Shown::clickOnName:
        settings.choose(byNameUp);
        now = settings.current();
        break;
    }
    // &step - steps is the index of the failing step.
    EXPECT_EQ(now, step.expected) << &step - steps;
  }
}

TEST(SortSettings, TheBigListFoldersAreNtfsLostFilesAndRawFiles) {
  // A folder known only by its MFT record, with reference 0.
  const auto byRecord = [](std::uint64_t number) {
    ScanEntry record;
    record.mftRecord.set(number);
    return FolderToList{0, record};
  };
  struct Case {
    FolderToList folder;
    const ListingRules& rules;
    bool big;
  };
  // On NTFS, Lost files and RAW files count as big whether named by folder reference or by record;
  // Rebuild and the root do not. The FAT case is listed sorted.
  const Case cases[] = {
      {{ntfsLostFilesFolderRef, std::nullopt}, ntfsRules(), true},
      {{ntfsRawFilesFolderRef, std::nullopt}, ntfsRules(), true},
      {{ntfsRebuildFolderRef, std::nullopt}, ntfsRules(), false},
      {{ntfsRootFolderRef, std::nullopt}, ntfsRules(), false},
      {byRecord(ntfsLostFilesRecord), ntfsRules(), true},
      {byRecord(ntfsRawFilesOfExtensionRecord), ntfsRules(), true},
      {byRecord(ntfsRootRecord), ntfsRules(), false},
      {{0x33333333, std::nullopt}, fatRules(), false},  // FAT sorts its list folders
  };
  for (const Case& c : cases) EXPECT_EQ(c.rules.listsUnsorted(c.folder), c.big) << c.folder.reference;
}

}  // namespace
}  // namespace orvicel::test
