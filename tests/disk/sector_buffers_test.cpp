// The work buffers: page-aligned, each of its size, and a failed
// allocation that is reported and leaves the old buffers in place.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/test_disk.h"
#include "disk/sector_buffers.h"
#include "tests/disk/fake_device.h"

namespace orvicel::test {
namespace {

// Returns an empty PageMemory for every size asked; installed through setSectorBufferAllocator, it
// makes each allocation the source attempts fail.
platform::PageMemory refuseEverything(std::size_t) { return {}; }

class SectorBuffersTest : public ::testing::Test {
 protected:
  // testDisk() is shared by every test, so each test puts the default allocator back (null) and
  // frees the buffers; otherwise the refusing allocator or the grown buffers would carry into the
  // next test.
  void TearDown() override {
    testDisk().source.setSectorBufferAllocator(nullptr);
    testDisk().source.freeSectorBuffers();
  }
  RecordingEvents events;
  // events is declared first, so it is built before scopedEvents and destroyed after it, and it
  // outlives the scope that routes reported events into it.
  ScopedEvents scopedEvents{events};
};

// True when the buffer's start address is a whole multiple of the page size; with 4096-byte pages,
// an address ending in 0x3000 passes and one ending in 0x3010 does not.
bool pageAligned(const platform::PageMemory& memory) {
  return reinterpret_cast<std::uintptr_t>(memory.data()) % platform::pageSize() == 0;
}

TEST_F(SectorBuffersTest, AllocatesEveryBufferPageAlignedAtItsSize) {
  ASSERT_EQ(testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
  const SectorBuffers& b = testDisk().source.sectorBuffers();
  EXPECT_GE(b.bootProbe.size(), bootProbeBufferBytes);
  for (const auto& buffer : b.partition) EXPECT_GE(buffer.size(), partitionBufferBytes);
  EXPECT_GE(b.firstSector.size(), firstSectorBufferBytes);
  EXPECT_GE(b.ntfsProbe.size(), ntfsProbeBufferBytes);
  for (const auto& buffer : b.recordWork) EXPECT_GE(buffer.size(), recordWorkBufferBytes);
  // Only these large buffers are checked for alignment as well as size; the smaller buffers above
  // are checked for size alone.
  for (const auto* buffer : {&b.sector, &b.secondCluster, &b.hexView, &b.thumbnail, &b.hoverPreview, &b.recovery,
                             &b.searchMatcher}) {
    EXPECT_GE(buffer->size(), largeBufferBytes);
    EXPECT_TRUE(pageAligned(*buffer));
  }
  EXPECT_EQ(b.generalIoBytes, generalIoBufferBytes);
  EXPECT_EQ(b.chunkBytes, initialChunkBytes);
}

TEST_F(SectorBuffersTest, ClusterBuffersFollowTheClusterSize) {
  ASSERT_EQ(testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
  SectorBuffers& b = testDisk().source.sectorBuffers();
  // With a 4096-byte cluster, which fits in 1 MiB, the chunk is 1 MiB. With 4 MiB clusters the
  // chunk and the large buffers grow to 4 MiB. A 512-byte cluster brings the chunk back to 1 MiB.
  ASSERT_EQ(testDisk().source.resizeClusterBuffers(4096), BufferAllocation::allocated);
  EXPECT_EQ(b.chunkBytes, std::size_t{1} << 20) << "clusters that fit in 1 MiB read in 1 MiB chunks";
  EXPECT_EQ(b.generalIoBytes, std::size_t{1} << 20);
  ASSERT_EQ(testDisk().source.resizeClusterBuffers(4u << 20), BufferAllocation::allocated);
  EXPECT_EQ(b.chunkBytes, std::size_t{4} << 20);
  EXPECT_GE(b.sector.size(), std::size_t{4} << 20);
  EXPECT_GE(b.secondCluster.size(), std::size_t{4} << 20);
  EXPECT_GE(b.generalIo.size(), std::size_t{4} << 20);
  ASSERT_EQ(testDisk().source.resizeClusterBuffers(512), BufferAllocation::allocated);
  EXPECT_EQ(b.chunkBytes, std::size_t{1} << 20);
}

TEST_F(SectorBuffersTest, AFailedResizeIsReportedAndKeepsTheOldBuffers) {
  ASSERT_EQ(testDisk().source.allocSectorBuffers(), BufferAllocation::allocated);
  SectorBuffers& b = testDisk().source.sectorBuffers();
  ASSERT_EQ(testDisk().source.resizeClusterBuffers(4096), BufferAllocation::allocated);
  // The address is kept to show that the failed resize leaves this same sector buffer in place,
  // rather than a new or freed one.
  const std::byte* before = b.sector.data();
  testDisk().source.setSectorBufferAllocator(refuseEverything);
  // An 8 MiB cluster needs larger buffers than the 1 MiB ones held now, so the refusing allocator
  // is reached.
  EXPECT_EQ(testDisk().source.resizeClusterBuffers(8u << 20), BufferAllocation::failed);
  EXPECT_EQ(events.allocationFailures, (std::vector<DiskAllocationFailure>{DiskAllocationFailure::sectorBuffers}));
  EXPECT_EQ(b.sector.data(), before);
  EXPECT_FALSE(b.generalIo.empty());
  EXPECT_FALSE(b.secondCluster.empty());
  // chunkBytes keeps the 1 MiB set for the 4096-byte cluster, not the 8 MiB that was asked for.
  EXPECT_EQ(b.chunkBytes, std::size_t{1} << 20);
  // Nothing to re-make, nothing to fail.
  EXPECT_EQ(testDisk().source.resizeClusterBuffers(2048), BufferAllocation::allocated);
}

TEST_F(SectorBuffersTest, AFailedStartUpAllocationIsReportedAndLeavesNoBuffer) {
  testDisk().source.setSectorBufferAllocator(refuseEverything);
  EXPECT_EQ(testDisk().source.allocSectorBuffers(), BufferAllocation::failed);
  EXPECT_EQ(events.allocationFailures.size(), 1u);
  // A refused start-up allocation leaves nothing half-made: the sector buffer is empty and
  // chunkBytes is zero.
  EXPECT_TRUE(testDisk().source.sectorBuffers().sector.empty());
  EXPECT_EQ(testDisk().source.sectorBuffers().chunkBytes, 0u);
}

}  // namespace
}  // namespace orvicel::test
