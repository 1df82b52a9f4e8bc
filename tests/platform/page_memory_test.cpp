/*
 * Tests PageMemory, the owner of whole system pages: allocate rounds a request up to whole pages,
 * and allocateForTransfers may on Linux round large requests up to whole 2 MiB huge pages instead.
 * Each allocation is checked for page alignment, zero fill and writability over its whole size.
 * Sizes that cannot be allocated must give empty memory of size zero, and moves must hand the
 * pages over and leave the source empty.
 */
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvicel::platform {
namespace {

TEST(PageMemory, IsPageAlignedRoundedZeroedAndWritable) {
  const std::size_t page = pageSize();
  ASSERT_GE(page, 4096u);
  // A power of two has one bit set, so page & (page - 1) is zero; the rounding cases below rely on
  // it.
  ASSERT_EQ(page & (page - 1), 0u);
  struct {
    std::size_t asked;
    std::size_t expected;
  } const cases[] = {
      {1, page},
      {page, page},
      {page + 1, 2 * page},
      {(std::size_t{1} << 20) + 3, (std::size_t{1} << 20) + page},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // Each case gets its own allocation, released when the loop body ends.
    const PageMemory memory = PageMemory::allocate(c.asked);
    ASSERT_FALSE(memory.empty());
    EXPECT_EQ(memory.size(), c.expected);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.data()) % page, 0u);
    const auto bytes = memory.bytes();
    // Memory is handed out zeroed; filling it afterwards shows that every byte is writable.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::byte b) { return b == std::byte{0}; }));
    std::fill(bytes.begin(), bytes.end(), std::byte{0xA5});
    EXPECT_EQ(bytes.back(), std::byte{0xA5});
  }
}

TEST(PageMemory, ImpossibleSizesGiveEmptyMemory) {
  // Zero is refused outright. max - page + 2, rounded up with page - 1 added, comes to max + 1 and
  // wraps to 0; max wraps the same way.
  const std::size_t impossible[] = {0, std::numeric_limits<std::size_t>::max(),
                                    std::numeric_limits<std::size_t>::max() - pageSize() + 2};
  for (const std::size_t bytes : impossible) {
    SCOPED_TRACE(bytes);
    const PageMemory memory = PageMemory::allocate(bytes);
    EXPECT_TRUE(memory.empty());
    EXPECT_EQ(memory.size(), 0u);
  }
}

// Transfer buffers: whatever the system gives, they hold what was asked,
// zeroed and writable; on Linux a buffer of half a huge page or more is
// whole, aligned huge pages, or a read into it still goes out page by page.
TEST(PageMemory, TransferBuffersHoldWhatWasAskedAndLargeOnesAreHugePageAligned) {
  const std::size_t page = pageSize();
  constexpr std::size_t mib = std::size_t{1} << 20;
  struct {
    std::size_t asked;
    std::size_t linuxSize;  // 0: as allocate rounds it
  } const cases[] = {
      {1, 0},
      {mib / 2 - 1, 0},
      {mib, 2 * mib},
      {2 * mib, 2 * mib},
      {2 * mib + mib / 4, 4 * mib},
      {4 * mib, 4 * mib},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const PageMemory memory = PageMemory::allocateForTransfers(c.asked);
    ASSERT_FALSE(memory.empty());
    // The size rounded up to whole pages: with 4096-byte pages, an ask of 1 gives 4096.
    const std::size_t pages = (c.asked + page - 1) / page * page;
#ifdef __linux__
    // Asks of at least 1 MiB go to whole 2 MiB pages: 2 MiB + 256 KiB becomes 4 MiB, while 512 KiB
    // - 1 stays page-rounded.
    EXPECT_EQ(memory.size(), c.linuxSize ? c.linuxSize : pages);
    if (c.linuxSize) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.data()) % (2 * mib), 0u);
    }
#else
    EXPECT_EQ(memory.size(), pages);
#endif
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.data()) % page, 0u);
    const auto bytes = memory.bytes();
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::byte b) { return b == std::byte{0}; }));
    std::fill(bytes.begin(), bytes.end(), std::byte{0x5A});
    EXPECT_EQ(bytes.front(), std::byte{0x5A});
    EXPECT_EQ(bytes.back(), std::byte{0x5A});
  }
  // The same sizes refused by allocate are refused here.
  EXPECT_TRUE(PageMemory::allocateForTransfers(0).empty());
  EXPECT_TRUE(PageMemory::allocateForTransfers(std::numeric_limits<std::size_t>::max()).empty());
}

TEST(PageMemory, MovingHandsOverThePages) {
  PageMemory first = PageMemory::allocate(1);
  std::byte* const pages = first.data();
  PageMemory second = std::move(first);
  // The moved-from object must be empty, so it does not release the pages again when destroyed.
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.data(), pages);
  PageMemory third = PageMemory::allocate(1);
  // Assignment hands over the pages the same way as construction, replacing the ones third already
  // had.
  third = std::move(second);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(third.data(), pages);
  EXPECT_EQ(third.size(), pageSize());
}

}  // namespace
}  // namespace orvicel::platform
