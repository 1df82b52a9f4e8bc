// Which kept buffer a take gets, and which are kept at all. A buffer is told
// by what was written into it, as fresh pages are zero-filled.
#include "core/page_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace orvicel {
namespace {

std::byte markOf(const PooledPages& pages) { return pages.empty() ? std::byte{0xEE} : pages.bytes()[0]; }

TEST(PagePool, KeepsAtMostItsBuffersTheOldestMakingRoom) {
  const std::size_t page = platform::pageSize();
  PagePool pool({.buffers = 2, .bytes = 64 * page});
  {
    std::vector<PooledPages> taken;
    for (int mark = 1; mark <= 3; ++mark) {
      taken.emplace_back(pool, page);
      ASSERT_FALSE(taken.back().empty());
      taken.back().bytes()[0] = std::byte(mark);
    }
  }  // let go in order: 1, 2, 3; the first makes room
  const PooledPages newest(pool, page), older(pool, page), fresh(pool, page);
  EXPECT_EQ(markOf(newest), std::byte{3});
  EXPECT_EQ(markOf(older), std::byte{2});
  EXPECT_EQ(markOf(fresh), std::byte{0});
}

TEST(PagePool, AnEmptyRequestOrAnOversizedBufferIsNotPooled) {
  const std::size_t page = platform::pageSize();
  PagePool pool({.buffers = 4, .bytes = 2 * page});
  EXPECT_TRUE(PooledPages(pool, 0).empty());
  {
    PooledPages big(pool, 3 * page);
    ASSERT_FALSE(big.empty());
    big.bytes()[0] = std::byte{9};
    EXPECT_EQ(big.bytes().size(), 3 * page);
  }
  EXPECT_EQ(markOf(PooledPages(pool, 3 * page)), std::byte{0});
}

}  // namespace
}  // namespace orvicel
