// A checker run on a volume: where the end test looks for a file of one
// sector or more, what a proven end marks, and that a failed read proves
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "carving/checkers/checker_run.h"
#include "core/allocation_map.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {
namespace {

constexpr std::uint32_t start = 20;

struct EndCase {
  const char* label;
  std::uint32_t size;
  std::size_t endOffset;  // where FF D9 ends, from the file's start
  bool verified;
};

// Writes a contiguous JPEG of `size` bytes from cluster `start` (512-byte
// clusters) with FF D9 ending at `endOffset`; returns a checker's buffer
// holding its first cluster.
std::vector<std::byte> writeJpeg(TestVolume& volume, std::uint32_t size, std::size_t endOffset) {
  std::vector<std::byte> file((size + 511) / 512 * 512, std::byte{0x55});
  std::memcpy(file.data(), "\xFF\xD8\xFF\xE1", 4);
  file[endOffset - 2] = std::byte{0xFF};
  file[endOffset - 1] = std::byte{0xD9};
  for (std::size_t at = 0; at < file.size(); at += 512) {
    volume.writeCluster(start + static_cast<std::uint32_t>(at / 512), std::span(file).subspan(at, 512));
  }
  std::vector<std::byte> buffer(file.begin(), file.begin() + 512);
  buffer.resize(2048, std::byte{0});
  return buffer;
}

class JpegEnd : public ::testing::TestWithParam<EndCase> {
 protected:
  // 512-byte clusters: the file's bytes lie in clusters start, start + 1, ...
  JpegEnd() : volume_(1) {
    volume_.volume().fsKind = FsKind::fat32;
    test::bindFileSystemOfKind(volume_.volume());
  }

  void writeFile(std::uint32_t size, std::size_t endOffset) { buffer_ = writeJpeg(volume_, size, endOffset); }

  bool run(std::uint32_t size) {
    entry_.size.set(size);
    return runContentChecker(volume_.volume(), start, entry_, buffer_, *checkerForExtension(u"jpg"));
  }

  TestVolume volume_;
  ScanEntry entry_;
  std::vector<std::byte> buffer_;
};

TEST_P(JpegEnd, IsLookedForWhereTheSizePutsIt) {
  const EndCase& c = GetParam();
  writeFile(c.size, c.endOffset);
  EXPECT_TRUE(run(c.size));
  EXPECT_EQ(entry_.endVerified, c.verified ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegEnd,
                         ::testing::Values(EndCase{"in_the_first_sector", 100, 100, true},
                                           EndCase{"exactly_one_sector", 512, 512, true},
                                           EndCase{"across_two_sectors", 700, 700, true},
                                           EndCase{"whole_sectors", 1536, 1536, true},
                                           EndCase{"end_pattern_elsewhere", 700, 690, false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(JpegEnd, AProvenEndMarksEveryClusterButTheLastAndAlwaysTheFirst) {
  for (const auto& [size, marked] : {std::pair{512u, 1u}, {1000u, 1u}, {2500u, 4u}}) {
    TestVolume fresh(1);
    fresh.volume().fsKind = FsKind::fat32;
    test::bindFileSystemOfKind(fresh.volume());
    std::vector<std::byte> buffer = writeJpeg(fresh, size, size);
    ScanEntry entry;
    entry.size.set(size);
    ASSERT_TRUE(runContentChecker(fresh.volume(), start, entry, buffer, *checkerForExtension(u"jpg")));
    ASSERT_EQ(entry.endVerified, 1);
    for (std::uint32_t c = start - 1; c <= start + 6; ++c) {
      const bool expected = c >= start && c < start + marked;
      EXPECT_EQ(allocMapGet(fresh.volume().allocationMap, c) == clusterEndConfirmed, expected) << size << " cluster " << c;
    }
  }
}

TEST_F(JpegEnd, OnExfatTheEntryIsVerifiedButTheMapNotMarked) {
  volume_.volume().fsKind = FsKind::exfat;
  test::bindFileSystemOfKind(volume_.volume());
  writeFile(700, 700);
  EXPECT_TRUE(run(700));
  EXPECT_EQ(entry_.endVerified, 1);
  EXPECT_EQ(allocMapGet(volume_.volume().allocationMap, start), 0);
}

TEST_F(JpegEnd, AnUnreadableEndIsNotVerifiedFromWhatTheBufferHeld) {
  writeFile(700, 700);
  // The buffer already holds FF D9 where the end test would look.
  buffer_[512 + 186] = std::byte{0xFF};
  buffer_[512 + 187] = std::byte{0xD9};
  volume_.disk().badSectors.insert(TestVolume::heapSector + (start + 1 - 2));
  EXPECT_TRUE(run(700));
  EXPECT_EQ(entry_.endVerified, 0);
}

// On 512-byte clusters a 3MF package's thumbnail member lies past the
// cluster read: bytes a former read left in the buffer must not stand in
// for it.
TEST_F(JpegEnd, TheStartTestSeesOnlyTheClusterRead) {
  std::vector<std::byte> cluster(512, std::byte{0});
  std::memcpy(cluster.data(), "PK\x03\x04", 4);
  std::memcpy(cluster.data() + 40, "[Content_Types].xml", 19);
  volume_.writeCluster(start, cluster);
  std::vector<std::byte> buffer(2048, std::byte{0});
  std::memcpy(buffer.data(), cluster.data(), cluster.size());
  std::memcpy(buffer.data() + 600, "Metadata/thumbnail.png", 22);  // stale
  entry_.size.set(5000);
  EXPECT_FALSE(runContentChecker(volume_.volume(), start, entry_, buffer, *checkerForExtension(u"3mf")));
  EXPECT_TRUE(runContentChecker(volume_.volume(), start, entry_, buffer, *checkerForExtension(u"docx")));
}

TEST(IsoChecker, LooksAtTheDescriptor32KiBIntoTheFileWhateverTheClusterSize) {
  for (const std::uint32_t sectorsPerCluster : {1u, 128u}) {  // 512 B and 64 KiB clusters
    TestVolume volume(sectorsPerCluster, 200);
    volume.volume().fsKind = FsKind::fat32;
    test::bindFileSystemOfKind(volume.volume());
    std::vector<std::byte> file(64 * 1024 + 2048, std::byte{0});
    std::memcpy(file.data() + 32768, "\x01" "CD001\x01\x00", 8);
    const std::uint32_t clusterBytes = sectorsPerCluster * 512;
    for (std::size_t at = 0; at * clusterBytes < file.size(); ++at) {
      volume.writeCluster(10 + static_cast<std::uint32_t>(at),
                          std::span(file).subspan(at * clusterBytes, std::min<std::size_t>(clusterBytes, file.size() - at * clusterBytes)));
    }
    std::vector<std::byte> buffer(std::max<std::size_t>(clusterBytes, 2048));
    ScanEntry entry;
    entry.size.set(file.size());
    EXPECT_TRUE(runContentChecker(volume.volume(), 10, entry, buffer, *checkerForExtension(u"iso"))) << sectorsPerCluster;
    // The sector of the descriptor.
    volume.disk().badSectors.insert(TestVolume::heapSector + (10 - 2) * sectorsPerCluster + 32768 / 512);
    EXPECT_FALSE(runContentChecker(volume.volume(), 10, entry, buffer, *checkerForExtension(u"iso"))) << sectorsPerCluster;
  }
}

}  // namespace
}  // namespace orvicel::test
