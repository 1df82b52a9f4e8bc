#include "app/search/search_results.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_file_system.h"

namespace orvicel::test {
namespace {

ScanEntry recordOfSize(std::uint64_t size) {
  ScanEntry record;
  record.size.set(size);
  return record;
}

TEST(SearchResults, AHitNeverMovesWhileMoreAreAppended) {
  SearchResults results;
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(0), u"first.txt", u"X:\\"));
  const SearchHit first = SearchResults::Reader(results).hit(0);
  // Many blocks of hits and of names later, the first hit's texts are where they were.
  for (std::uint64_t index = 1; index < 20'000; ++index) {
    const std::u16string name = u"file " + std::u16string(index % 300, u'x');
    const std::u16string path = index % 7 == 0 ? u"X:\\" : u"X:\\folder\\";
    ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(index), name, path));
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
    ASSERT_EQ(results.append(recordOfSize(index), u"n", u"X:\\"), SearchResults::Appended::stored);
  }
  EXPECT_EQ(results.append(recordOfSize(0), u"one more", u"X:\\"), SearchResults::Appended::full);
  EXPECT_EQ(results.size(), SearchResults::maxHits);
}

TEST(SearchResults, EmptyAndOverlongTextsAreKept) {
  SearchResults results;
  const std::u16string huge(100'000, u'n');
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(1), u"", u""));
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(2), huge, u"Lost files\\"));
  ASSERT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(3), u"after", u"Lost files\\"));
  const SearchResults::Reader reader(results);
  EXPECT_EQ(reader.hit(0).name, u"");
  EXPECT_EQ(reader.hit(1).name, huge);
  EXPECT_EQ(reader.hit(2).name, u"after");
  EXPECT_EQ(reader.hit(2).folderPath, u"Lost files\\");
}

TEST(SearchResults, AReaderListsWhileTheWorkerAppends) {
  SearchResults results;
  std::thread worker([&] {
    for (int index = 0; index < 50'000; ++index) results.append(recordOfSize(index), u"name", u"X:\\");
  });
  std::size_t seen = 0;
  while (seen < 50'000) {
    const SearchResults::Reader reader(results);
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
  results.append(recordOfSize(10), u"a.txt", u"X:\\");
  results.append(recordOfSize(20), u"b.txt", u"X:\\sub\\");
  FakeFileSystem fileSystem;
  const std::shared_ptr<const Listing> listing = results.listing(fileSystem);
  ASSERT_EQ(listing->size(), 2u);
  EXPECT_EQ(listing->name(1), u"b.txt");
  EXPECT_EQ(listing->record(1).size.get(), 20u);
  results.clear();
  EXPECT_EQ(results.size(), 0u);
  EXPECT_EQ(listing->name(0), u"a.txt");  // the listing is a copy
  EXPECT_EQ(SearchResults::Appended::stored, results.append(recordOfSize(30), u"c", u"X:\\"));
  EXPECT_EQ(SearchResults::Reader(results).hit(0).name, u"c");
}

}  // namespace
}  // namespace orvicel::test
