/*
 * Resolves typed paths against each fixture image mounted as X:. It checks where a path stops, how
 * long its chain is, and that listing the folder reached shows an expected name.
 */
#include "app/explorer/typed_path.h"

#include <gtest/gtest.h>

#include <mutex>

#include "filesystems/store/scan_entry_list.h"

#include "tests/app/explorer/explored_image.h"
#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

// Parameterised by fixture name; SetUp fails the test when the image does not mount.
class TypedPathTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    image_ = std::make_unique<ExploredImage>(GetParam());
    ASSERT_TRUE(image_->mounted());
    // Something the scan found, for Lost files to show.
    ResultLists& lists = image_->exploration().lists;
    // An otherwise default entry whose name is stored in lostNames, appended raw to entryList so
    // that Lost files has something to list.
    ScanEntry lost;
    lost.name.set(lists.lostNames.add(u"lost one.txt"));
    // Both locks are held while appending, the results-walk lock taken before the entry-list lock.
    const std::lock_guard walk(lists.resultsWalkLock);
    const std::lock_guard entries(lists.entryListLock);
    dynListAppendBytes(lists.entryList, &lost, scanEntrySize);
  }
  std::optional<ResolvedTypedPath> resolve(std::u16string_view typed) {
    return resolveTypedPath(image_->explored(), u"X:\\", typed, {});
  }
  std::vector<std::u16string> listed(const ResolvedTypedPath& resolved) {
    ListingRequest request;
    request.folder = resolved.folder;
    request.chain = resolved.location.chain;
    RecordedProgress progress;
    // A cancel flag that stays false, so the listing is never cancelled.
    const std::atomic<bool> never{false};
    return namesOf(*listFolder(image_->explored(), request, never, progress).listing);
  }

  std::unique_ptr<ExploredImage> image_;
};

TEST_P(TypedPathTest, FollowsTheNamesIgnoringCaseAndStopsAtTheFirstMissingOne) {
  struct Case {
    std::u16string typed;
    std::u16string reached;
    std::size_t chain;
    std::u16string shows;  // a name the folder reached lists
  };
  // The chain counts the root too: X:\Documents\Reports\2019 reaches four links (root, Documents,
  // Reports, 2019), and a bare X: stays at the root with one.
  const Case cases[] = {
      {u"X:\\Documents\\Reports\\2019", u"X:\\Documents\\Reports\\2019\\", 4, u"summary.csv"},
      {u"x:\\DOCUMENTS\\reports\\", u"X:\\Documents\\Reports\\", 3, u"2019"},
      {u"X:\\Documents\\Nowhere\\Reports", u"X:\\Documents\\", 2, u"Reports"},
      {u"X:\\\\Documents", u"X:\\Documents\\", 2, u"Reports"},  // an empty name is passed over
      {u"X:", u"X:\\", 1, u"Lost files"},
      {u"X:\\lost FILES", u"X:\\Lost files\\", 2, u"lost one.txt"},
  };
  for (const Case& c : cases) {
    const auto resolved = resolve(c.typed);
    ASSERT_TRUE(resolved) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(resolved->location.path.text(), c.reached);
    EXPECT_EQ(resolved->location.chain.size(), c.chain);
    const auto names = listed(*resolved);
    EXPECT_NE(std::find(names.begin(), names.end(), c.shows), names.end()) << std::string(c.reached.begin(), c.reached.end());
  }
}

// A different drive letter, a path with no drive and an empty string all resolve to nothing.
TEST_P(TypedPathTest, AnotherVolumesPathCannotBeAccessed) {
  EXPECT_EQ(resolve(u"Y:\\Documents"), std::nullopt);
  EXPECT_EQ(resolve(u"Documents"), std::nullopt);
  EXPECT_EQ(resolve(u""), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, TypedPathTest, ::testing::Values("fat32", "exfat", "ntfs"));

}  // namespace
}  // namespace orvicel::test
