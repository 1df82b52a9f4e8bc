// Listing a folder when memory runs out: every allocation of a listing is
// made to fail in turn, and each run must end as an outcome the explorer
// can show (at worst "out of memory"), never as an exception thrown out of
// the listing thread, which would end the program with the scan's results.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/explorer/folder_listing.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "tests/app/explorer/explored_image.h"

namespace {

// The allocations left before the one that fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};

}  // namespace

// This test program's allocations go through here, so that one of them
// can be made to fail; the array, sized and nothrow forms reach these by
// default.
void* operator new(std::size_t size) {
  if (allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
      allocationsBeforeFailure.fetch_sub(1, std::memory_order_relaxed) == 0) {
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace orvicel::test {
namespace {

class ListingMemoryTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ListingMemoryTest, AnAllocationThatFailsEndsTheListingAsOutOfMemoryNotAsAThrow) {
  ExploredImage image(GetParam());
  ASSERT_TRUE(image.mounted());
  const std::uint32_t root = rootFolderReference(image.volume());
  ListingRequest request;
  request.folder = {root, std::nullopt};
  request.chain = FolderChain::rootOnly(root);
  if (image.volume().fsKind == FsKind::ntfs) {
    ScanEntry record;
    record.mftRecord.set(ntfsRootRecord);
    request.folder.record = record;
  }
  request.sortColumn = SortColumn::size;
  const std::atomic<bool> notCancelled{false};
  RecordedProgress progress;
  progress.percents.reserve(1024);

  // The sweep ends with the first run that no longer reaches the failure.
  for (long failing = 0;; ++failing) {
    ListingOutcome outcome;
    bool threw = false;
    allocationsBeforeFailure.store(failing);
    try {
      outcome = listFolder(image.explored(), request, notCancelled, progress);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool failed = allocationsBeforeFailure.exchange(-1) < 0;
    ASSERT_FALSE(threw) << "allocation " << failing << " failed and its exception left the listing";
    ASSERT_NE(outcome.listing, nullptr) << "allocation " << failing;
    if (!failed) {
      EXPECT_FALSE(outcome.outOfMemory);
      EXPECT_GT(outcome.listing->size(), outcome.listing->fixedCount());
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ListingMemoryTest, ::testing::Values("fat32", "exfat", "ntfs"));

}  // namespace
}  // namespace orvicel::test
