/*
 * Tests SearchResults, the store a search fills with hits, each a record with a name, a folder
 * path and the folder it was found in. Hits are appended and read back by index through a Reader,
 * also while another thread is still appending. The store refuses hits past maxHits, can be
 * emptied with clear, and can hand out a Listing that stays unchanged after the store changes.
 * Folders added with addFolder form a tree, and placeOf uses that tree to say where a hit lies.
 */
#include "app/search/search_results.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/explorer/sort_entries.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

// Hits whose folder the test does not ask about.
constexpr std::uint32_t anywhere = SearchResults::noFolder;

// Only the size is set; the tests use it as each hit's number and check it against the hit's
// index.
ScanEntry recordOfSize(std::uint64_t size) {
  ScanEntry record;
  record.size.set(size);
  return record;
}

TEST(SearchResults, AHitNeverMovesWhileMoreAreAppended) {
  SearchResults results;
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(0), u"first.txt", u"X:\\", anywhere));
  // This hit is read before the 19,999 appends below, and its texts are checked after them.
  const SearchHit first = SearchResults::Reader(results).hit(0);
  // Many blocks of hits and of names later, the first hit's texts are where they were.
  for (std::uint64_t index = 1; index < 20'000; ++index) {
    // Names run from 5 to 304 characters; for example, index 301 gives "file " plus one 'x', so 6
    // characters, as checked below.
    const std::u16string name = u"file " + std::u16string(index % 300, u'x');
    // Every seventh hit is in the root, so hits with different paths are mixed together.
    const std::u16string path = index % 7 == 0 ? u"X:\\" : u"X:\\folder\\";
    ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(index), name, path, anywhere));
  }
  EXPECT_EQ(first.name, u"first.txt");
  EXPECT_EQ(first.folderPath, u"X:\\");
  const SearchResults::Reader reader(results);
  ASSERT_EQ(reader.size(), 20'000u);
  for (std::uint64_t index = 1; index < 20'000; ++index) {
    const SearchHit hit = reader.hit(index);
    ASSERT_EQ(hit.record.size.get(), index);
    ASSERT_EQ(hit.name.size(), 5 + index % 300);
    ASSERT_EQ(hit.folderPath, index % 7 == 0 ? u"X:\\" : u"X:\\folder\\");
  }
}

TEST(SearchResults, NoMoreThanTheMostHitsAreKept) {
  SearchResults results;
  for (std::size_t index = 0; index < SearchResults::maxHits; ++index) {
    ASSERT_EQ(results.append(recordOfSize(index), u"n", u"X:\\", anywhere), SearchResults::Appended::stored);
  }
  // The hit after maxHits is refused with full, and the count stays at maxHits.
  EXPECT_EQ(results.append(recordOfSize(0), u"one more", u"X:\\", anywhere), SearchResults::Appended::full);
  EXPECT_EQ(results.size(), SearchResults::maxHits);
}

TEST(SearchResults, EmptyAndOverlongTextsAreKept) {
  SearchResults results;
  const std::u16string huge(100'000, u'n');
  // Empty texts are stored like any other text.
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(1), u"", u"", anywhere));
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(2), huge, u"Lost files\\", anywhere));
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(3), u"after", u"Lost files\\", anywhere));
  const SearchResults::Reader reader(results);
  EXPECT_EQ(reader.hit(0).name, u"");
  EXPECT_EQ(reader.hit(1).name, huge);
  EXPECT_EQ(reader.hit(2).name, u"after");
  EXPECT_EQ(reader.hit(2).folderPath, u"Lost files\\");
}

TEST(SearchResults, AReaderListsWhileTheWorkerAppends) {
  SearchResults results;
  // Hit i has size i, so the reader can check each hit against its index whatever the timing.
  std::thread worker([&] {
    for (int index = 0; index < 50'000; ++index) results.append(recordOfSize(index), u"name", u"X:\\", anywhere);
  });
  std::size_t seen = 0;
  while (seen < 50'000) {
    const SearchResults::Reader reader(results);
    // Each Reader reads only the hits added since the last pass, up to the size it saw. The loop
    // ends once all 50,000 hits have been checked.
    for (std::size_t index = seen; index < reader.size(); ++index) {
      ASSERT_EQ(reader.hit(index).record.size.get(), index);
      ASSERT_EQ(reader.hit(index).name, u"name");
    }
    seen = reader.size();
  }
  worker.join();
}

TEST(SearchResults, ListedAsAFolderAndEmptiedWhole) {
  SearchResults results;
  results.append(recordOfSize(10), u"a.txt", u"X:\\", anywhere);
  results.append(recordOfSize(20), u"b.txt", u"X:\\sub\\", anywhere);
  FakeFileSystem fileSystem;
  const std::shared_ptr<const Listing> listing = results.listing(fileSystem);
  ASSERT_EQ(listing->size(), 2u);
  EXPECT_EQ(listing->name(1), u"b.txt");
  EXPECT_EQ(listing->record(1).size.get(), 20u);
  results.clear();
  EXPECT_EQ(results.size(), 0u);
  EXPECT_EQ(listing->name(0), u"a.txt");  // the listing is a copy
  // After clear, a new hit is stored as hit 0 again.
  EXPECT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(30), u"c", u"X:\\", anywhere));
  EXPECT_EQ(SearchResults::Reader(results).hit(0).name, u"c");
}

// Each hit lies where the walk went to find it: up the folders it entered
// to the folder it started in, and the listing's rows keep their hit's
// number however they are sorted.
TEST(SearchResults, AHitIsPlacedByTheFoldersTheWalkWentThrough) {
  SearchResults results;
  const ListingRules& rules = fatRules();
  const std::uint32_t lostFiles = rules.virtualFolderReference(VirtualFolderId::lostFiles);
  // addFolder gives an optional folder id. The root and Lost files have no parent, and the folders
  // below hang from them.
  const auto root = results.addFolder(SearchResults::noFolder, 2, u"");
  const auto lost = results.addFolder(SearchResults::noFolder, lostFiles, u"");
  ASSERT_TRUE(root && lost);
  const auto documents = results.addFolder(*root, 10, u"Documents");
  ASSERT_TRUE(documents);
  const auto reports = results.addFolder(*documents, 20, u"Reports");
  const auto old = results.addFolder(*lost, 40, u"Old");
  ASSERT_TRUE(reports && old);
  // The append order sets each hit's number, so hit 0 is "in reports", not the root hit.
  results.append(recordOfSize(3), u"in reports", u"X:\\Documents\\Reports\\", *reports);
  results.append(recordOfSize(1), u"in the root", u"X:\\", *root);
  results.append(recordOfSize(2), u"lost", u"Lost files\\", *lost);
  results.append(recordOfSize(4), u"in a lost folder", u"Lost files\\Old\\", *old);

  // Each place gives the virtual folder (none means the root) and then the folders entered below
  // it, as reference and name.
  const FolderPlace expected[] = {
      {std::nullopt, {{10, u"Documents"}, {20, u"Reports"}}},
      {std::nullopt, {}},
      {VirtualFolderId::lostFiles, {}},
      {VirtualFolderId::lostFiles, {{40, u"Old"}}},
  };
  for (std::size_t hit = 0; hit < std::size(expected); ++hit) {
    EXPECT_EQ(results.placeOf(hit, rules), expected[hit]) << hit;
  }
  EXPECT_FALSE(results.placeOf(4, rules).has_value()) << "no such hit";

  const std::shared_ptr<const Listing> listing = results.listing(fatFileSystem());
  // Sizes 3, 1, 2, 4 sort to hits 1, 2, 0, 3, so row 0 has origin 1 and row 3 has origin 3.
  const std::shared_ptr<const Listing> bySize = sortedListing(*listing, SortColumn::size, SortState::ascending);
  EXPECT_EQ(bySize->name(0), u"in the root");
  EXPECT_EQ(bySize->origin(0), 1u) << "a sorted row still knows its hit";
  EXPECT_EQ(bySize->origin(3), 3u);

  results.clear();
  // clear drops the folder tree together with the hits.
  EXPECT_FALSE(results.placeOf(0, rules).has_value());
}

}  // namespace
}  // namespace orvicel::test
