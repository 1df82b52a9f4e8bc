// Folder buffers kept for the next folder: which one a folder gets, and
// which are not kept. A buffer is told by what was written into it, as
// fresh pages are zero-filled.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "filesystems/exfat/exfat_folder_buffer.h"
#include "platform/page_memory.h"

namespace orvicel {
namespace {

constexpr std::size_t mebibyte = 1024 * 1024;

struct Marked {
  std::size_t bytes;
  std::byte mark;
};

// Buffers taken all at once (so that none is the other let go before),
// marked, then let go in their order.
void markAndLetGo(std::initializer_list<Marked> buffers) {
  std::vector<ExfatFolderBuffer> taken;
  for (const Marked& m : buffers) {
    taken.push_back(ExfatFolderBuffer::take(m.bytes));
    ASSERT_FALSE(taken.back().empty());
    taken.back().data()[0] = m.mark;
  }
  for (ExfatFolderBuffer& buffer : taken) buffer = ExfatFolderBuffer{};
}

std::byte markOfNext(std::size_t bytes) {
  const ExfatFolderBuffer buffer = ExfatFolderBuffer::take(bytes);
  return buffer.empty() ? std::byte{0xEE} : buffer.data()[0];
}

TEST(ExfatFolderBuffer, AFolderGetsTheSmallestKeptBufferThatHoldsIt) {
  markAndLetGo({{mebibyte, std::byte{1}}, {64 * 1024, std::byte{2}}});
  EXPECT_EQ(markOfNext(40 * 1024), std::byte{2});
  EXPECT_EQ(markOfNext(mebibyte - 100), std::byte{1});
}

TEST(ExfatFolderBuffer, ItsBytesAreTheSizeAskedInWholePages) {
  const std::size_t page = platform::pageSize();
  markAndLetGo({{mebibyte, std::byte{3}}});
  const ExfatFolderBuffer buffer = ExfatFolderBuffer::take(page + 1);
  EXPECT_EQ(buffer.bytes().size(), 2 * page);
  EXPECT_TRUE(ExfatFolderBuffer::take(0).empty());
}

TEST(ExfatFolderBuffer, ABufferBeyondTheKeptBytesIsNotKept) {
  const std::size_t huge = exfatKeptFolderBytes + platform::pageSize();
  markAndLetGo({{huge, std::byte{4}}});
  EXPECT_EQ(markOfNext(huge), std::byte{0});
}

TEST(ExfatFolderBuffer, TheOldestBuffersMakeRoomForTheNewest) {
  const std::size_t third = exfatKeptFolderBytes * 3 / 8;  // three do not fit in the kept bytes
  markAndLetGo({{third, std::byte{5}}, {third, std::byte{6}}, {third, std::byte{7}}});
  std::vector<ExfatFolderBuffer> taken;
  std::vector<std::byte> marks;
  for (int i = 0; i < 3; ++i) {
    taken.push_back(ExfatFolderBuffer::take(third));
    marks.push_back(taken.back().data()[0]);
  }
  EXPECT_EQ(marks, (std::vector<std::byte>{std::byte{7}, std::byte{6}, std::byte{0}}));
}

TEST(ExfatFolderBuffer, AMovedBufferIsLetGoOnce) {
  ExfatFolderBuffer first = ExfatFolderBuffer::take(exfatKeptFolderBytes);
  ASSERT_FALSE(first.empty());
  first.data()[0] = std::byte{8};
  ExfatFolderBuffer second = std::move(first);
  second = ExfatFolderBuffer{};
  first = ExfatFolderBuffer{};
  const ExfatFolderBuffer again = ExfatFolderBuffer::take(exfatKeptFolderBytes);
  const ExfatFolderBuffer fresh = ExfatFolderBuffer::take(exfatKeptFolderBytes);
  ASSERT_FALSE(again.empty() || fresh.empty());
  EXPECT_EQ(again.data()[0], std::byte{8});
  EXPECT_EQ(fresh.data()[0], std::byte{0}) << "the buffer was kept twice";
}

}  // namespace
}  // namespace orvicel
