// Byte ranges of entries for the hex view and the video reader, and whole
// files read into memory for previews.
#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/file_system/entry_to_memory.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/file_system/file_system.h"
#include "tests/support/test_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <thread>
#include <vector>

#include "disk/cluster_chain.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/page_memory.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

// Clamps the range the way a reader cuts at the file's end. With 4608 bytes, offset 4598 and
// length 100 give 10 bytes, and an offset past the end gives none.
std::vector<std::byte> slice(const std::vector<std::byte>& bytes, std::uint64_t offset, std::uint64_t length) {
  const std::uint64_t from = std::min<std::uint64_t>(offset, bytes.size());
  const std::uint64_t to = std::min<std::uint64_t>(from + length, bytes.size());
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

class RangeReaderTest : public ::testing::Test {
 protected:
  // The chain is written in the body, after every member, clusters included, has been built.
  // content does not depend on it, because clusterBytes reads the disk directly.
  RangeReaderTest() { volume.chain(clusters); }

  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  FakeFatVolume volume;
  // The chain jumps between clusters, and only 30 and 31 are adjacent, so a reader that ran
  // straight on from 10 would return other bytes.
  const std::vector<std::uint32_t> clusters{10, 20, 30, 31, 40};
  // 4.5 clusters, or 4608 bytes, so the last cluster is only half used.
  const std::uint64_t size = 4 * fakeClusterBytes + fakeClusterBytes / 2;
  const ScanEntry entry = fatFile(10, size);
  const std::vector<std::byte> content = volume.clusterBytes(clusters, size);
  TestSaving saving;
};

TEST_F(RangeReaderTest, RangesFollowTheChainAndEndAtTheSize) {
  struct Case {
    std::uint64_t offset;
    std::uint64_t length;
  };
  // The cases cover the whole file, a range inside one cluster, one crossing clusters, one cut at
  // the end ({3000, 5000} gives 1608 bytes), and ones starting at or past the size. A zero length
  // gives nothing.
  const Case cases[] = {{0, size}, {1000, 100}, {fakeClusterBytes, 3 * fakeClusterBytes}, {3000, 5000}, {size - 10, 100}, {size, 10}, {size + 5, 1}, {7, 0}};
  platform::PageMemory work = platform::PageMemory::allocate(fakeClusterBytes);
  for (const Case& rc : cases) {
    SCOPED_TRACE(::testing::Message() << rc.offset << "+" << rc.length);
    EXPECT_EQ(readChainFileRange(testDisk().volume, fatChainAccess(), entry, rc.offset, rc.length), slice(content, rc.offset, rc.length));
    // The same range read through a caller's one-cluster work buffer must match the read that
    // finds its own buffer.
    EXPECT_EQ(readChainFileRange(testDisk().volume, fatChainAccess(), entry, rc.offset, rc.length, work.bytes().first(fakeClusterBytes)), slice(content, rc.offset, rc.length));
  }
}

TEST_F(RangeReaderTest, ADeletedFileIsReadContiguouslyAsItIsSaved) {
  const ScanEntry deleted = fatFile(10, 3 * fakeClusterBytes, true);
  // A deleted file's FAT chain is not followed: it reads as clusters 10, 11 and 12 in a row.
  // Offset 1020 crosses from 10 into 11.
  EXPECT_EQ(readChainFileRange(testDisk().volume, fatChainAccess(), deleted, fakeClusterBytes - 4, fakeClusterBytes), slice(volume.clusterBytes({10, 11, 12}, 3 * fakeClusterBytes), fakeClusterBytes - 4, fakeClusterBytes));
}

// The live file's clusters 20, 30, 31 and 40 lie inside the run from 15 on:
// the hex view shows what the recovery saves, whichever cluster a range
// starts in.
TEST_F(RangeReaderTest, ADeletedFileAroundLiveClustersReadsAsItIsSaved) {
  const std::uint64_t deletedSize = 20 * fakeClusterBytes - 3;
  ScanEntry deleted = fatFile(15, deletedSize, true);
  std::vector<std::byte> saved;
  (void)saveChainFile(testDisk().volume, &fatChainAccess(), saving.context(), std::nullopt, deleted, &saved);
  std::vector<std::uint32_t> around;
  // Skipping the live clusters, the run is 15–19, 21–29 and 32–37: twenty clusters in all.
  for (std::uint32_t cluster = 15; around.size() < 20; ++cluster) {
    if (cluster != 20 && cluster != 30 && cluster != 31 && cluster != 40) around.push_back(cluster);
  }
  ASSERT_EQ(saved, volume.clusterBytes(around, deletedSize));
  // The offsets start at the file's start, inside cluster 19, at the first byte after the skipped
  // cluster 20, inside cluster 28, and at the last byte.
  for (const std::uint64_t offset : std::initializer_list<std::uint64_t>{0, 4 * fakeClusterBytes + 5, 5 * fakeClusterBytes, 13 * fakeClusterBytes - 1, deletedSize - 1}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(readChainFileRange(testDisk().volume, fatChainAccess(), deleted, offset, 3 * fakeClusterBytes), slice(saved, offset, 3 * fakeClusterBytes));
  }
}

// Every call reads into buffers of its own: previews, the hex view and a
// search may read files at the same time.
TEST_F(RangeReaderTest, ThreadsReadingAtOnceEachGetTheirOwnBytes) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (std::uint64_t i = 0; i < 40; ++i) {
        // The multiples of 397 and 1009, taken modulo size, scatter the threads' offsets over the
        // file. Reads of 1500 bytes near the end are cut short.
        const std::uint64_t offset = (i * 397 + static_cast<std::uint64_t>(t) * 1009) % size;
        if (readChainFileRange(testDisk().volume, fatChainAccess(), entry, offset, 1500) != slice(content, offset, 1500)) ++wrong;
        std::vector<std::byte> memory;
        if (!readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, wholeFile) || memory != content) ++wrong;
      }
    });
  }
  // Every thread is joined before the shared count is checked.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A read handed no buffer borrows the pooled one instead of mapping fresh
// pages: a tile worker reads a picture after picture, and fresh pages
// fault on their first write (under Wine twice, with every other processor
// running the program interrupted, as a read touches its buffer's pages
// before filling it). The pool hands out the smallest fitting buffer, the
// newest of equal ones: a marked buffer of the read's size given back just
// before must be the one the read fills.
TEST_F(RangeReaderTest, AReadHandedNoBufferBorrowsThePooledOne) {
  constexpr std::byte mark{0xA5};
  ScanEntry carved;
  carved.kind = entryKindCarved;
  carved.sector.set(21);
  carved.size.set(40'000);
  struct Case {
    const char* what;
    const ScanEntry& read;
    std::size_t bufferBytes;  // what the read asks the pool for
  };
  const std::size_t readBytes = 2 * fakeClusterBytes;
  // The first case reads a 2048-byte range of the chained file through a 3072-byte buffer. The
  // second reads the carved file in a 32 KiB batch.
  const Case cases[] = {{"the clusters the range covers and one more", entry, readBytes + fakeClusterBytes},
                        {"a carved file's batch of sectors", carved, 32 * 1024}};
  for (const Case& rc : cases) {
    SCOPED_TRACE(rc.what);
    {
      // The buffer goes back to the pool at the end of this scope, before the read.
      const WorkBuffer marked(rc.bufferBytes);
      ASSERT_FALSE(marked.empty());
      std::fill(marked.bytes().begin(), marked.bytes().end(), mark);
    }
    std::vector<std::byte> destination(readBytes);
    EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, rc.read, 0, destination),
              destination.size());
    const WorkBuffer again(rc.bufferBytes);
    // If the read borrowed the marked buffer, it overwrote some of the mark. Fresh pages would
    // have left the pooled buffer all marks.
    EXPECT_TRUE(std::any_of(again.bytes().begin(), again.bytes().end(), [&](std::byte b) { return b != mark; }))
        << "the read mapped pages of its own";
  }
}

TEST_F(RangeReaderTest, NothingForEntriesWithoutUsableData) {
  // First cluster 0 is no data cluster, so nothing is read.
  EXPECT_TRUE(readChainFileRange(testDisk().volume, fatChainAccess(), fatFile(0, size), 0, 10).empty());
  ScanEntry carved = entry;
  carved.kind = entryKindCarved;
  // Carved entries have no chain, so the chain reader gives them nothing.
  EXPECT_TRUE(readChainFileRange(testDisk().volume, fatChainAccess(), carved, 0, 10).empty());
}

TEST_F(RangeReaderTest, AFailedReadCutsTheRangeBeforeIt) {
  volume.makeUnreadable(30);
  // Cluster 30 is the file's third cluster, so a range from 100 stops at the end of cluster 20:
  // 2048 − 100 = 1948 bytes.
  EXPECT_EQ(readChainFileRange(testDisk().volume, fatChainAccess(), entry, 100, size), slice(content, 100, 2 * fakeClusterBytes - 100));
}

TEST_F(RangeReaderTest, ReadFileRangeTellsHowManyBytesAreValid) {
  // 0xEE marks the bytes that the read leaves alone: only size − 100 = 4508 of the 10000 bytes are
  // valid.
  std::vector<std::byte> destination(10'000, std::byte{0xEE});
  EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, entry, 100, destination), size - 100);
  EXPECT_EQ(slice(destination, 0, size - 100), slice(content, 100, size));
  EXPECT_EQ(destination[size - 100], std::byte{0xEE});
}

TEST_F(RangeReaderTest, CarvedEntriesAreReadFromTheirSectors) {
  ScanEntry carved;
  carved.kind = entryKindCarved;
  carved.sector.set(21);
  carved.size.set(40'000);
  const auto& disk = volume.disk->bytes;
  // Carved data is one straight run from sector 21, that is, from disk byte 10752.
  const std::vector<std::byte> data(disk.begin() + 21 * 512, disk.begin() + 21 * 512 + 40'000);
  std::vector<std::byte> destination(36'000);
  EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, carved, 700, destination), 36'000u);
  EXPECT_EQ(destination, slice(data, 700, 36'000));
  // From 39000 on, only 1000 of the 40000 bytes remain, so the rest of the destination is not
  // counted.
  EXPECT_EQ(fileSystemOf(testDisk().volume).readRange(testDisk().volume, saving.carved, carved, 39'000, destination), 1'000u);
  EXPECT_EQ(slice(destination, 0, 1'000), slice(data, 39'000, 1'000));
}

TEST_F(RangeReaderTest, FoundFilesAreReadWholeOrUpToTheBytesAsked) {
  std::vector<std::byte> memory;
  EXPECT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, wholeFile));
  EXPECT_EQ(memory, content);
  EXPECT_TRUE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), entry, memory, 1500));
  EXPECT_EQ(memory, slice(content, 0, 1500));
}

TEST_F(RangeReaderTest, TooBigAFoundFileIsRefusedWithoutReading) {
  // Reads are counted beforehand, so the test can show that neither refusal touched the disk.
  const int reads = volume.disk->reads.load();
  std::vector<std::byte> memory;
  // A size just under 4 GiB, with a limit above maxFoundFileBytes.
  ScanEntry huge = fatFile(10, 0xFFFFFFF0);
  EXPECT_FALSE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), huge, memory, maxFoundFileBytes + 1));
  // exFAT keeps 64-bit sizes: 4 GiB + 16 bytes is not 16 bytes.
  testDisk().volume.fsKind = FsKind::exfat;
  test::bindFileSystemOfKind(testDisk().volume);
  // A size of 2^32 + 16 must be refused whole, even with no limit asked.
  EXPECT_FALSE(readFoundFileToMemory(fileSystemOf(testDisk().volume), testDisk().volume, saving.context(), fatFile(10, (std::uint64_t{1} << 32) + 16), memory, wholeFile));
  EXPECT_TRUE(memory.empty());
  EXPECT_EQ(volume.disk->reads.load(), reads);
}

}  // namespace
}  // namespace orvicel::test
